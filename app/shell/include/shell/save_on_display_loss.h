#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace sorvel {
class GesturesStore;
class RegisteredAppsStore;
class UserDefaults;
class X11InputEventSource;
} // namespace sorvel

namespace sorvel::shell {

// Runs `lastWords` when the process ends through exit() while this object lives. That is how it ends when the X
// server goes away (a logout, a crashed display): Qt and Xlib call exit() from the GUI thread, so there is no
// aboutToQuit and none of main()'s objects is destroyed, yet every one of them is still there to write what the
// user changed. `lastWords` runs at most once, and only when exit() is called on the thread that made this object,
// before the exit-time destructors of anything made before it.
//
// One at a time: exit() hooks are process-wide, so only the newest object is armed.
class SaveOnDisplayLoss {
public:
    explicit SaveOnDisplayLoss(std::function<void()> lastWords);
    ~SaveOnDisplayLoss();
    SaveOnDisplayLoss(const SaveOnDisplayLoss &) = delete;
    SaveOnDisplayLoss &operator=(const SaveOnDisplayLoss &) = delete;

    // What exit() runs; public so that tests need not end their process.
    static void runArmed();

private:
    std::function<void()> m_lastWords;
    std::thread::id m_thread;
};

// What the program says when the display went away: the event source's threads stop first (nothing may run beside
// the exit-time destructors), then the stores' pending saves are written and the settings synced, telling only the
// log of a failure: no window may be touched while exit() runs. Parts already gone are skipped.
std::function<void()> saveBeforeExit(std::weak_ptr<X11InputEventSource> inputEventSource,
                                     std::weak_ptr<GesturesStore> gestures,
                                     std::weak_ptr<RegisteredAppsStore> registeredApps, UserDefaults *defaults);

} // namespace sorvel::shell

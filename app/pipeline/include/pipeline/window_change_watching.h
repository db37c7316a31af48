#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace sorvel {

// Tells whether the desktop's windows may have changed: one appeared or went, moved, was resized or restacked, or the
// current workspace changed. What a window list would show, not what is inside the windows.
//
// It is asked, not heard from: other programs change their windows all day, and the answer matters only when a
// window list is about to be trusted (at a press). Between two questions it costs the caller's thread nothing.
class WindowChangeWatching {
public:
    // Called on the caller's thread: with `watching` true from catchUp(), when windows changed since the last
    // question; with false, on the thread that started the watcher, once it can no longer tell (the display went
    // away), and nothing more will be reported.
    using Handler = std::function<void(bool watching)>;

    virtual ~WindowChangeWatching() = default;
    // Starts watching; false when the desktop cannot be watched.
    virtual bool start(Handler handler) = 0;
    // The window that has the focus, as the desktop has announced it up to now; 0 when the desktop says no window
    // has it. None when the watcher cannot tell (not started, the display went away, the desktop does not say):
    // the caller then asks the desktop itself.
    virtual std::optional<quint32> activeWindow() = 0;
    // Reports through the handler, before returning, whether anything the desktop announced since the last call
    // changed what a window list shows: for a caller about to trust a list read before. It waits for the X server
    // only to read a root list written since the last call, once, to tell a real change from the same list
    // written again.
    virtual void catchUp() {}
};

} // namespace sorvel

#pragma once

#include <memory>

class QObject;

namespace x11support {
class RootPropertyMonitor;
class RootPropertySubscription;
} // namespace x11support

namespace sorvel::runtime {

// Qt's own connection selects every property change of the root window: it follows the work area of its screens and
// the features the window manager supports, the program's focus request follows the active window through Qt's
// events (and Qt takes the time of each as its own idea of the server's time, which stamps its requests to the window
// manager), and Qt learns the server's time from a zero-length append to a root property, waiting for its event. A
// window manager may write a root property again, unchanged, at every click anywhere (openbox writes the stacking list
// as it raises the window clicked), and each write would wake the GUI thread. The relay takes those changes off Qt's
// selection; the monitor, which compares values on a thread of its own, hands Qt the events of the properties Qt and
// the program follow when their values change, and the event of Qt's time request at every write. It sends them from
// its own thread, to a window of Qt's connection so that no other client sees them: they reach Qt while the GUI
// thread waits for one of them. The active window's changes are handed on only while the program shows a window the
// window manager manages, not minimised: with none, nothing of the program's can be asked to take the keyboard, and
// other programs' focus changes wake neither Qt's threads nor the monitor's reading of the property.
class QtRootPropertyRelay {
public:
    // Null when the program does not run on Qt's X11 platform. Qt keeps its selection until the monitor has read the
    // properties it hands on: no change falls between the two.
    static std::unique_ptr<QtRootPropertyRelay> start(std::shared_ptr<x11support::RootPropertyMonitor> monitor);
    // Gives Qt its selection back, as does a lost monitor.
    ~QtRootPropertyRelay();
    QtRootPropertyRelay(const QtRootPropertyRelay &) = delete;
    QtRootPropertyRelay &operator=(const QtRootPropertyRelay &) = delete;

    // Whether Qt's connection has given up the root's property changes to the monitor.
    bool relaying() const { return m_relaying; }
    // Whether the active window's changes reach Qt now: from the monitor's reading after a managed window of the
    // program was shown (or restored) until the last one is hidden (or minimised).
    bool followsActiveWindow() const { return m_followsActiveWindow; }

private:
    QtRootPropertyRelay(std::shared_ptr<x11support::RootPropertyMonitor> monitor, unsigned long window,
                        long qtRootMask);
    void selectOnQtRoot(long mask) const;
    // Follows the active window, or stops, as the program's shown windows now ask; `changed` is about to be shown
    // (or hidden, as `shown` says), whatever its visibility reads yet.
    void followActiveWindowAsShown(const QObject *changed = nullptr, bool shown = false);

    std::shared_ptr<x11support::RootPropertyMonitor> m_monitor;
    // The window the changes are sent to, made on Qt's connection.
    unsigned long m_window = 0;
    long m_qtRootMask = 0;
    unsigned long m_activeWindowAtom = 0;
    bool m_relaying = false;
    std::unique_ptr<QObject> m_reportContext;
    std::unique_ptr<x11support::RootPropertySubscription> m_subscription;
    std::unique_ptr<QObject> m_shownWindows;
    std::unique_ptr<x11support::RootPropertySubscription> m_activeWindowSubscription;
    bool m_followsActiveWindow = false;
};

} // namespace sorvel::runtime

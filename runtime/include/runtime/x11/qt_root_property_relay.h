#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class QObject;

namespace x11support {
class RootPropertyMonitor;
class RootPropertySubscription;
} // namespace x11support

namespace sorvel::runtime {

// Qt's own connection selects every property change of the root window: it follows the work area of its screens and
// the features the window manager supports, and the program's focus request follows the active window through Qt's
// events. A window manager may write a root property again, unchanged, at every click anywhere (openbox writes the
// stacking list as it raises the window clicked), and each write would wake the GUI thread. The relay takes those
// changes off Qt's selection; when the monitor, which compares values on a thread of its own, sees one of the
// properties Qt and the program follow change, it hands Qt the event it would have had, sent to a window of Qt's
// own connection so that no other client sees it.
class QtRootPropertyRelay {
public:
    // Null when the program does not run on Qt's X11 platform.
    static std::unique_ptr<QtRootPropertyRelay> start(std::shared_ptr<x11support::RootPropertyMonitor> monitor);
    // Gives Qt its selection back.
    ~QtRootPropertyRelay();
    QtRootPropertyRelay(const QtRootPropertyRelay &) = delete;
    QtRootPropertyRelay &operator=(const QtRootPropertyRelay &) = delete;

    // The changes handed to Qt so far.
    std::uint64_t relayed() const { return m_relayed; }

private:
    QtRootPropertyRelay(std::shared_ptr<x11support::RootPropertyMonitor> monitor, unsigned long window,
                        long qtRootMask);

    std::shared_ptr<x11support::RootPropertyMonitor> m_monitor;
    // The window the changes are sent to, made on Qt's connection.
    unsigned long m_window = 0;
    long m_qtRootMask = 0;
    std::unique_ptr<QObject> m_reportContext;
    std::unique_ptr<x11support::RootPropertySubscription> m_subscription;
    std::atomic<std::uint64_t> m_relayed{0};
};

} // namespace sorvel::runtime

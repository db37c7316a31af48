#pragma once

#include "tavlo/window_focused_placer.h"

#include "foundation/scheduler.h"

#include <QByteArray>
#include <QRect>

#include <memory>

class QSocketNotifier;

namespace x11support {
class DisplayConnection;
}

namespace tavlo {

// Follows one window, on an X connection of its own, from just before a new frame is asked for until the window
// manager has dealt with the request, and answers then: nothing when the window took the frame or the window
// manager changed it at all (it may keep a minimum size), `refused` when it stayed exactly where it was (a tiling
// window manager's tiled window). The window's configure events show each change as it happens; the window manager's
// answer to _NET_REQUEST_FRAME_EXTENTS, asked for right after the request, shows that it has handled everything sent
// before it. Window managers that do not offer that answer are given a while instead. Nothing here blocks: the
// connection is watched on the GUI thread, and the watch keeps itself alive until it has answered.
class X11PlacementWatch : public std::enable_shared_from_this<X11PlacementWatch> {
public:
    // Starts listening to `window` on a new connection to `displayName`. Null when the display cannot be reached.
    static std::shared_ptr<X11PlacementWatch> begin(const QByteArray &displayName, unsigned long window,
                                                    foundation::Scheduler &scheduler);
    ~X11PlacementWatch();
    X11PlacementWatch(const X11PlacementWatch &) = delete;
    X11PlacementWatch &operator=(const X11PlacementWatch &) = delete;

    // The request for `target` (root coordinates, decorations included) has been sent and the window's frame was
    // `before`: answers once, as above.
    void awaitAnswer(const QRect &before, const QRect &target, PlacementAnswer answered);

private:
    X11PlacementWatch(std::unique_ptr<x11support::DisplayConnection> connection, unsigned long window,
                      foundation::Scheduler &scheduler);
    void readEvents();
    bool tookTarget();
    void decide();
    void finish(std::optional<WindowFocusedFrameError> error);

    std::unique_ptr<x11support::DisplayConnection> m_connection;
    unsigned long m_window;
    foundation::Scheduler &m_scheduler;
    unsigned long m_probe = 0;
    QSocketNotifier *m_notifier = nullptr;
    foundation::ScheduledTask m_deadline;
    QRect m_before;
    QRect m_target;
    PlacementAnswer m_answered;
    // Held while waiting: the watch outlives the call that started it.
    std::shared_ptr<X11PlacementWatch> m_self;
};

} // namespace tavlo

#pragma once

#include "tavlo/window_focused_placer.h"

#include "foundation/scheduler.h"

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace tavlo {

// The focused window and the screens of an X11 desktop with an EWMH window manager: the focused window is
// _NET_ACTIVE_WINDOW while it is on screen and is none of this program's own; screens are the RandR monitors, their
// visible frames the work area (_NET_WORKAREA, or the monitors less the docks' struts where the window manager
// publishes none); a new frame goes to the window manager as _NET_MOVERESIZE_WINDOW (after the maximized state is
// cleared, with the decorations taken off, so the frame lands where the geometry put it), and the answer comes once
// the window manager has dealt with it (X11PlacementWatch). Converts between root coordinates and the placement
// space here, and nowhere else.
class X11FocusedWindowDesktop final : public FocusedWindowDesktop {
public:
    // `connection` may be null (no display): every call then throws accessDenied. A window that was maximized gets
    // its frame once more when the window manager has put its decorations back (their size is only known then);
    // nothing waits for that.
    X11FocusedWindowDesktop(std::shared_ptr<x11support::DisplayConnection> connection, foundation::Scheduler &scheduler)
        : m_connection(std::move(connection)), m_scheduler(scheduler) {}

    std::optional<FocusedWindow> focusedWindow() override;
    QList<WindowScreen> screens() override;
    void setFrame(const FocusedWindow &window, const Rect &frame, PlacementAnswer answered) override;
    // The ratio of Qt's screen at the screen's middle.
    double pointScale(const WindowScreen &screen) override;

private:
    void requireConnection() const;

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    foundation::Scheduler &m_scheduler;
};

} // namespace tavlo

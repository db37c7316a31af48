#pragma once

#include "tavlo/window_focused_placer.h"

#include "foundation/scheduler.h"

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace tavlo {

// The focused window and the screens of an X11 desktop with an EWMH window manager: the focused window is
// _NET_ACTIVE_WINDOW, screens are the RandR monitors with the work area as their visible frames, and a new frame
// goes to the window manager as _NET_MOVERESIZE_WINDOW (after the maximized state is cleared, with the frame
// extents taken off, so the frame lands where the geometry put it). Converts between root coordinates and the
// placement space here, and nowhere else.
class X11FocusedWindowDesktop final : public FocusedWindowDesktop {
public:
    // `connection` may be null (no display): every call then throws accessDenied. With a scheduler, a window that
    // was maximized gets its frame once more when the window manager has put its decorations back (their size is
    // only known then); nothing waits for that.
    explicit X11FocusedWindowDesktop(std::shared_ptr<x11support::DisplayConnection> connection,
                                     foundation::Scheduler *scheduler = nullptr)
        : m_connection(std::move(connection)), m_scheduler(scheduler) {}

    std::optional<FocusedWindow> focusedWindow() override;
    QList<WindowScreen> screens() override;
    void setFrame(const FocusedWindow &window, const Rect &frame) override;
    // The ratio of Qt's screen at the screen's middle.
    double pointScale(const WindowScreen &screen) override;

private:
    void requireConnection() const;

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    foundation::Scheduler *m_scheduler;
};

} // namespace tavlo

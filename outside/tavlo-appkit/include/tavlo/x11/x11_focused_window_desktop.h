#pragma once

#include "tavlo/window_focused_placer.h"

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
    // `connection` may be null (no display): every call then throws accessDenied.
    explicit X11FocusedWindowDesktop(x11support::DisplayConnection *connection) : m_connection(connection) {}

    std::optional<FocusedWindow> focusedWindow() override;
    QList<WindowScreen> screens() override;
    void setFrame(const FocusedWindow &window, const Rect &frame) override;

private:
    void requireConnection() const;

    x11support::DisplayConnection *m_connection;
};

} // namespace tavlo

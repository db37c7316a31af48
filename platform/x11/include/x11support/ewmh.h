#pragma once

#include "x11support/window_properties.h"

#include <QList>
#include <QRect>

#include <optional>

namespace x11support {

// Reads of the window manager's EWMH root-window state and of per-client state that several services share.
// Every read goes through WindowProperties, so a vanished window or a missing property reads as "absent".
class Ewmh {
public:
    Ewmh(Display *display, WindowId root, WindowProperties &properties)
        : m_display(display), m_root(root), m_properties(properties) {}

    // _NET_CLIENT_LIST_STACKING, bottom to top as the window manager keeps it; none without an EWMH manager.
    std::optional<QList<WindowId>> clientListStacking();
    // _NET_ACTIVE_WINDOW; none when no client window has the focus (nothing, or the root).
    std::optional<WindowId> activeWindow();
    std::optional<unsigned long> currentDesktop();
    // _NET_WM_DESKTOP of a client; 0xFFFFFFFF means "on every desktop".
    std::optional<unsigned long> windowDesktop(WindowId window);
    // _NET_WORKAREA of the current desktop, in root coordinates.
    std::optional<QRect> workArea();
    // True while the client is mapped and viewable.
    bool isViewable(WindowId window);
    // Asks the window manager to raise and focus `window` (_NET_ACTIVE_WINDOW) as a tool acting for the user would
    // (source indication 2), for the user action at `userTime`. False when the request could not be sent.
    bool requestActivation(WindowId window, unsigned long userTime);
    // The server's time now: a timestamp no older than the user action that led here, as window managers want with
    // a request (CurrentTime lets them refuse it as focus stealing). 0 (CurrentTime) when it cannot be read.
    unsigned long serverTime();

private:
    Display *m_display;
    WindowId m_root;
    WindowProperties &m_properties;
};

} // namespace x11support

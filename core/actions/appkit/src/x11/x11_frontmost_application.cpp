/*
 * Turns one request, iconify or close, into a request for each window of the active window's
 * process. Both public methods hand a small body to a shared walk, which finds the active window,
 * gathers the windows to act on and runs the body on each under one error trap. The window manager
 * carries out the requests, so a true result doesn't mean that the windows have already gone.
 */
#include "x11_frontmost_application.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>

namespace ordane {

namespace {

// The desktop background and panels belong to the desktop itself, not to an application the user works in: hiding
// or closing them would take the desktop away.
bool isDesktopElement(x11support::WindowProperties &properties, x11support::WindowId window) {
    const auto types = properties.windowTypes(window);
    return types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")) ||
           types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DOCK"));
}

} // namespace

template <class Body> bool X11FrontmostApplication::forEachWindow(Body body) {
    if (!m_connection || m_connection->isBroken()) {
        return false;
    }
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    x11support::Ewmh ewmh(display, root, properties);
    const auto active = ewmh.activeWindow();
    if (!active || isDesktopElement(properties, *active)) {
        return false;
    }
    QList<x11support::WindowId> windows{*active};
    // Without a process id the list stays at the active window alone.
    if (const auto pid = properties.processId(*active)) {
        for (const auto window : ewmh.clientListStacking().value_or(QList<x11support::WindowId>{})) {
            // The id holds a value here, so a window that names no process never matches. With
            // windows A (pid 7, active), B (pid 7) and C (no pid), the list becomes A, B.
            if (window != *active && properties.processId(window) == pid && !isDesktopElement(properties, window)) {
                windows.append(window);
            }
        }
    }
    // Set only after the list is complete, so its answer covers the bodies' requests and not the
    // property reads above.
    x11support::ErrorTrap trap(display);
    for (const auto window : windows) {
        body(display, root, atoms, window);
    }
    return !trap.sync();
}

bool X11FrontmostApplication::hide() {
    return forEachWindow([this](Display *display, unsigned long, x11support::Atoms &, x11support::WindowId window) {
        XIconifyWindow(display, window, m_connection->screenNumber());
    });
}

bool X11FrontmostApplication::terminate() {
    return forEachWindow(
        [](Display *display, unsigned long root, x11support::Atoms &atoms, x11support::WindowId window) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = atoms["_NET_CLOSE_WINDOW"];
            event.xclient.format = 32;
            event.xclient.data.l[0] = CurrentTime;
            // Source: a pager, the way the user's own tools ask.
            event.xclient.data.l[1] = 2;
            // Sent to the root with the substructure masks, because that is where the window
            // manager listens; the window itself is named in the event.
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        });
}

} // namespace ordane

#include "pipeline/under_cursor_activation.h"

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>

namespace sorvel {

std::function<bool(qint32)> makeX11ProcessWindowActivation() {
    return [](qint32 processIdentifier) {
        const auto connection = x11support::DisplayConnection::open();
        if (!connection) {
            return false;
        }
        Display *display = connection->display();
        x11support::Atoms atoms(display);
        x11support::WindowProperties properties(display, atoms);
        x11support::Ewmh ewmh(display, connection->rootWindow(), properties);
        const auto stacking = ewmh.clientListStacking();
        if (!stacking) {
            return false;
        }
        // Bottom to top: the last window of the process is its topmost.
        std::optional<x11support::WindowId> target;
        for (const auto window : *stacking) {
            if (properties.processId(window) == processIdentifier) {
                target = window;
            }
        }
        if (!target) {
            return false;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *target;
        event.xclient.message_type = atoms["_NET_ACTIVE_WINDOW"];
        event.xclient.format = 32;
        // Source indication 2: a pager or similar tool acting for the user.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        x11support::ErrorTrap trap(display);
        XSendEvent(display, connection->rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return !trap.sync();
    };
}

} // namespace sorvel

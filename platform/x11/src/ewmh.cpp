/*
 * Reads window-manager state from EWMH properties, asks the window manager to activate a window,
 * and fetches the server's time. Property reads go through m_properties, while the direct Xlib
 * requests run under an ErrorTrap, whose sync() also reports failure once the connection is
 * broken.
 */
#include "x11support/ewmh.h"
#include "x11support/error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x11support {

std::optional<QList<WindowId>> Ewmh::clientListStacking() {
    return m_properties.windows(m_root, "_NET_CLIENT_LIST_STACKING");
}

std::optional<WindowId> Ewmh::activeWindow() {
    const auto active = m_properties.window(m_root, "_NET_ACTIVE_WINDOW");
    // Some window managers name the root when no client has focus: that is no active window either.
    if (!active || *active == m_root) {
        return std::nullopt;
    }
    return active;
}

std::optional<unsigned long> Ewmh::currentDesktop() {
    return m_properties.cardinal(m_root, "_NET_CURRENT_DESKTOP");
}

std::optional<unsigned long> Ewmh::windowDesktop(WindowId window) {
    return m_properties.cardinal(window, "_NET_WM_DESKTOP");
}

std::optional<QRect> Ewmh::workArea() {
    const auto values = m_properties.cardinals(m_root, "_NET_WORKAREA");
    if (!values || values->size() < 4) {
        return std::nullopt;
    }
    const qsizetype desktop = static_cast<qsizetype>(currentDesktop().value_or(0));
    // The property holds x, y, width and height for each desktop. With 16 values, desktop 2 starts
    // at index 8; with only 4 values it would need 12, so the first group is used instead.
    const qsizetype base = (desktop + 1) * 4 <= values->size() ? desktop * 4 : 0;
    return QRect(static_cast<int>(values->at(base)), static_cast<int>(values->at(base + 1)),
                 static_cast<int>(values->at(base + 2)), static_cast<int>(values->at(base + 3)));
}

bool Ewmh::isViewable(WindowId window) {
    ErrorTrap trap(m_display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes) || trap.sync()) {
        return false;
    }
    // A mapped window inside an unmapped ancestor is IsUnviewable, so it does not count here.
    return attributes.map_state == IsViewable;
}

bool Ewmh::requestActivation(WindowId window, unsigned long userTime) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_properties.atoms()["_NET_ACTIVE_WINDOW"];
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = static_cast<long>(userTime);
    event.xclient.data.l[2] = static_cast<long>(activeWindow().value_or(0));
    ErrorTrap trap(m_display);
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // True means only that the server took the event; the window manager may still ignore the
    // request.
    return !trap.sync();
}

namespace {
// Xlib calls this predicate with the display locked, so it must not call Xlib functions itself.
Bool isPropertyChangeOf(Display *, XEvent *event, XPointer window) {
    return event->type == PropertyNotify && event->xproperty.window == reinterpret_cast<Window>(window) ? True : False;
}
} // namespace

unsigned long Ewmh::serverTime() {
    // The one way to learn the server's time: change a property of a window of our own and read the time of the
    // notification. An empty append changes nothing but still produces the event.
    ErrorTrap trap(m_display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window probe =
        XCreateWindow(m_display, m_root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
    const Atom property = m_properties.atoms()["_SORVEL_TIME_PROBE"];
    XChangeProperty(m_display, probe, property, XA_ATOM, 32, PropModeAppend, nullptr, 0);
    // The round trip brings the notification into the queue before XCheckIfEvent looks, since that
    // call does not wait. It removes just the probe's event and leaves the others queued.
    XSync(m_display, False);
    unsigned long time = CurrentTime;
    XEvent event;
    if (XCheckIfEvent(m_display, &event, isPropertyChangeOf, reinterpret_cast<XPointer>(probe))) {
        time = event.xproperty.time;
    }
    XDestroyWindow(m_display, probe);
    // Syncing after the destroy lets the trap cover the probe's whole life; on an error the caller
    // gets CurrentTime, not a doubtful timestamp.
    return trap.sync() ? CurrentTime : time;
}

} // namespace x11support

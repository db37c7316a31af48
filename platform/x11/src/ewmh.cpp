#include "x11support/ewmh.h"
#include "x11support/error_trap.h"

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
    return attributes.map_state == IsViewable;
}

} // namespace x11support

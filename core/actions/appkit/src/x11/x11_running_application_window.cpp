/*
 * Finds the topmost window that belongs to a given desktop entry and asks the window manager to
 * activate it. The search walks the manager's stacking list from the top, builds an identity from
 * each window's properties and lets the resolver turn it into an entry to compare. The two steps
 * are separate calls: the window id found by the first is what the caller passes to the second.
 */
#include "x11_running_application_window.h"

#include "desktopentries/desktop_entry_resolver.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/ewmh.h"
#include "x11support/window_properties.h"

#include <algorithm>

namespace ordane {

std::optional<unsigned long> X11RunningApplicationWindow::topmostWindow(const QString &entryId) {
    if (entryId.isEmpty() || !m_connection || m_connection->isBroken()) {
        return std::nullopt;
    }
    x11support::Atoms atoms(m_connection->display());
    x11support::WindowProperties properties(m_connection->display(), atoms);
    x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), properties);
    // A manager that gives no list counts as one with no windows, and the search ends with no
    // result.
    auto stacking = ewmh.clientListStacking().value_or(QList<x11support::WindowId>{});
    // The manager keeps the list bottom to top.
    std::reverse(stacking.begin(), stacking.end());
    const desktopentries::DesktopEntryResolver resolver(m_catalog);
    for (const auto window : stacking) {
        const auto types = properties.windowTypes(window);
        if (types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")) ||
            types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DOCK"))) {
            continue;
        }
        desktopentries::WindowIdentity identity;
        identity.processId = properties.processId(window);
        if (const auto windowClass = properties.windowClass(window)) {
            identity.instanceName = windowClass->first;
            identity.className = windowClass->second;
        }
        identity.gtkApplicationId = properties.gtkApplicationId(window).value_or(QString());
        // The first match is the topmost: a list A, B, C is walked as C, B, A, so if A and C both
        // match, C is returned.
        if (resolver.resolve(identity) == entryId) {
            return window;
        }
    }
    return std::nullopt;
}

bool X11RunningApplicationWindow::activate(unsigned long window) {
    if (!m_connection || m_connection->isBroken()) {
        return false;
    }
    x11support::Atoms atoms(m_connection->display());
    x11support::WindowProperties properties(m_connection->display(), atoms);
    x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), properties);
    const bool sent = ewmh.requestActivation(window, ewmh.serverTime());
    // Pushes the request out of Xlib's buffer now, as nothing after it here would. The result
    // tells only whether the request was sent, not whether the manager granted it.
    m_connection->flush();
    return sent;
}

} // namespace ordane

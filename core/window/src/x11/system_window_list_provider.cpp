#include "tavlo/x11/system_window_list_provider.h"

#include "tavlo/window_list_entry_reader.h"

#include "x11_session.h"
#include "x11_stacking_order.h"

#include "x11support/monitors.h"

#include <algorithm>

namespace tavlo {

namespace {

qint64 layerOf(X11DesktopConnection::Session &session, x11support::WindowId window,
               const std::optional<QList<unsigned long>> &states) {
    const auto types = session.properties.atomList(window, "_NET_WM_WINDOW_TYPE");
    if (types && types->contains(session.atoms["_NET_WM_WINDOW_TYPE_DESKTOP"])) {
        return WindowLayer::desktop;
    }
    if (types && types->contains(session.atoms["_NET_WM_WINDOW_TYPE_DOCK"])) {
        return WindowLayer::dock;
    }
    if (states && states->contains(session.atoms["_NET_WM_STATE_ABOVE"])) {
        return WindowLayer::floating;
    }
    if (states && states->contains(session.atoms["_NET_WM_STATE_BELOW"])) {
        return WindowLayer::below;
    }
    return WindowLayer::normal;
}

} // namespace

SystemWindowListProvider::SystemWindowListProvider() : m_connection(X11DesktopConnection::open()) {}

SystemWindowListProvider::SystemWindowListProvider(std::shared_ptr<X11DesktopConnection> connection)
    : m_connection(std::move(connection)) {}

std::optional<QList<WindowListEntry>> SystemWindowListProvider::list(WindowListOptions options, quint32 id) const {
    if (!m_connection) {
        return std::nullopt;
    }
    std::optional<QList<WindowListEntry>> result;
    const bool ok = m_connection->withSession([&](X11DesktopConnection::Session &session) {
        auto stacking =
            stackedClientWindows(session.connection.display(), session.connection.rootWindow(), session.properties);
        if (!stacking) {
            return;
        }
        const DesktopCoordinateSpace space(
            x11support::mainMonitorGeometry(session.connection.display(), session.connection.rootWindow()));
        QList<WindowListEntry> entries;
        // The manager keeps the stacking list bottom to top; the list runs front to back.
        std::reverse(stacking->begin(), stacking->end());
        for (const x11support::WindowId window : *stacking) {
            if ((options & WindowListOption::includingWindow) && window != id) {
                continue;
            }
            // One read of the state serves the layer and the minimized flag.
            const auto states = session.properties.atomList(window, "_NET_WM_STATE");
            const qint64 layer = layerOf(session, window, states);
            if ((options & WindowListOption::excludeDesktopElements) && layer == WindowLayer::desktop) {
                continue;
            }
            const bool hidden = states && states->contains(session.atoms["_NET_WM_STATE_HIDDEN"]);
            if (options & WindowListOption::onScreenOnly) {
                // The window manager unmaps what it does not show, the windows of other desktops included. The
                // current desktop cannot tell on its own: a tiling window manager shows a desktop on each monitor.
                if (hidden || !session.ewmh.isViewable(window)) {
                    continue;
                }
            }
            const auto frame = session.properties.frameInRoot(window);
            if (!frame) {
                // Gone while we were reading.
                continue;
            }
            WindowListEntry entry;
            entry.insert(WindowListKeys::layer(), layer);
            entry.insert(WindowListKeys::bounds(), rectDictionary(space.windowListFromRoot(*frame)));
            entry.insert(WindowListKeys::number(), static_cast<qlonglong>(window));
            // Many X clients never say their process. Such a window is still someone's: it is listed as owned by
            // process 0 and named through its window number and class, never dropped as ownerless.
            entry.insert(WindowListKeys::ownerPID(),
                         static_cast<qlonglong>(session.properties.processId(window).value_or(0)));
            if (const auto windowClass = session.properties.windowClass(window)) {
                entry.insert(WindowListKeys::ownerName(), windowClass->second);
            }
            entry.insert(WindowListKeys::name(), session.properties.title(window));
            entry.insert(WindowListKeys::isMinimized(), hidden);
            entries.append(entry);
        }
        result = std::move(entries);
    });
    return ok ? result : std::nullopt;
}

} // namespace tavlo

#include "tavlo/x11/system_window_list_provider.h"

#include "tavlo/window_list_entry_reader.h"

#include "x11_session.h"
#include "x11_stacking_order.h"

#include "x11support/monitors.h"

#include <QHash>

#include <algorithm>

namespace tavlo {

namespace {

qint64 layerOf(X11DesktopConnection::Session &session, const std::optional<QList<unsigned long>> &types,
               const std::optional<QList<unsigned long>> &states) {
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
        // Every client is read at once, a few round trips in all: a press that waits for the list holds the
        // pointer's moves back meanwhile.
        x11support::WindowListReader *reader = session.listReader;
        if (!reader) {
            return;
        }
        const auto root = reader->readRoot();
        if (!root) {
            return;
        }
        const auto listed = root->clientListStacking ? root->clientListStacking : root->clientList;
        QHash<x11support::WindowId, x11support::ListedWindow> read;
        const auto readAll = [&](const QList<x11support::WindowId> &windows) {
            const auto facts = reader->read(windows);
            if (!facts) {
                return false;
            }
            for (qsizetype index = 0; index < windows.size(); ++index) {
                if (facts->at(index)) {
                    read.insert(windows.at(index), *facts->at(index));
                }
            }
            return true;
        };
        // With the manager's list the clients are known before their order: the walk up to each one's frame that
        // orders them is read with the rest. Without it the order finds the clients first.
        if (listed && !readAll(*listed)) {
            return;
        }
        auto stacking =
            stackedClientWindows(session.connection.display(), session.properties, root->childrenBottomToTop, listed,
                                 [&read](x11support::WindowId client) -> std::optional<FramePlace> {
                                     const auto found = read.constFind(client);
                                     if (found == read.cend() || !found->topLevel) {
                                         return std::nullopt;
                                     }
                                     return FramePlace{*found->topLevel, found->levelsToTopLevel};
                                 });
        if (!stacking || (!listed && !readAll(*stacking))) {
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
            const auto found = read.constFind(window);
            if (found == read.cend()) {
                // Gone while we were reading.
                continue;
            }
            const x11support::ListedWindow &facts = *found;
            const qint64 layer = layerOf(session, facts.types, facts.states);
            if ((options & WindowListOption::excludeDesktopElements) && layer == WindowLayer::desktop) {
                continue;
            }
            const bool hidden = facts.states && facts.states->contains(session.atoms["_NET_WM_STATE_HIDDEN"]);
            if (options & WindowListOption::onScreenOnly) {
                // The window manager unmaps what it does not show, the windows of other desktops included. The
                // current desktop cannot tell on its own: a tiling window manager shows a desktop on each monitor.
                if (hidden || !facts.viewable) {
                    continue;
                }
            }
            WindowListEntry entry;
            entry.insert(WindowListKeys::layer(), layer);
            entry.insert(WindowListKeys::bounds(), rectDictionary(space.windowListFromRoot(facts.frameInRoot)));
            entry.insert(WindowListKeys::number(), static_cast<qlonglong>(window));
            // Many X clients never say their process. Such a window is still someone's: it is listed as owned by
            // process 0 and named through its window number and class, never dropped as ownerless.
            entry.insert(WindowListKeys::ownerPID(), static_cast<qlonglong>(facts.processId.value_or(0)));
            if (facts.windowClass) {
                entry.insert(WindowListKeys::ownerName(), facts.windowClass->second);
            }
            entry.insert(WindowListKeys::name(), facts.title);
            entry.insert(WindowListKeys::isMinimized(), hidden);
            entries.append(entry);
        }
        result = std::move(entries);
    });
    return ok ? result : std::nullopt;
}

} // namespace tavlo

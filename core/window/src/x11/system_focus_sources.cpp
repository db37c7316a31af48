/*
 * Answers questions about the active X11 window: which process owns it, whether it is hidden or
 * fullscreen, and what its window number is. The providers share one connection and do their
 * reading inside withSession, where a lambda fills a local optional that stays empty if there is
 * nothing to report. Each call looks up the active window afresh, so answers from two providers
 * can concern different windows if the focus moves in between. The factory at the end joins them
 * with the window list and the screens into one rule context provider.
 */
#include "tavlo/x11/system_focus_sources.h"

#include "tavlo/x11/system_screen_provider.h"
#include "tavlo/x11/system_window_list_provider.h"

#include "x11_session.h"

#include <QCoreApplication>

namespace tavlo {

SystemFrontmostApplicationProvider::SystemFrontmostApplicationProvider(
    std::shared_ptr<X11DesktopConnection> connection, std::shared_ptr<const BundleIdentifierProvider> bundleIdentifiers)
    : m_connection(std::move(connection)), m_bundleIdentifiers(std::move(bundleIdentifiers)) {}

std::optional<WindowFrontmostApplicationInfo> SystemFrontmostApplicationProvider::frontmostApplication() const {
    if (!m_connection) {
        return std::nullopt;
    }
    std::optional<qint64> pid;
    std::optional<QString> name;
    m_connection->withSession([&](X11DesktopConnection::Session &session) {
        const auto active = session.ewmh.activeWindow();
        if (!active) {
            return;
        }
        pid = session.properties.processId(*active);
        // A window without a class is still reported, just without a name.
        if (const auto windowClass = session.properties.windowClass(*active)) {
            name = windowClass->second;
        }
    });
    // The process is the one fact the result cannot do without: a window that does not state it
    // gives no answer, even if its class was read.
    if (!pid) {
        return std::nullopt;
    }
    const auto processIdentifier = static_cast<qint32>(*pid);
    const auto bundleIdentifier =
        m_bundleIdentifiers ? m_bundleIdentifiers->bundleIdentifier(processIdentifier) : std::nullopt;
    return WindowFrontmostApplicationInfo{processIdentifier, bundleIdentifier, name};
}

SystemFocusedStateController::SystemFocusedStateController(std::shared_ptr<X11DesktopConnection> connection)
    : m_connection(std::move(connection)) {}

std::optional<WindowFocusedState> SystemFocusedStateController::focusedState() const {
    if (!m_connection) {
        return std::nullopt;
    }
    std::optional<WindowFocusedState> state;
    m_connection->withSession([&state](X11DesktopConnection::Session &session) {
        const auto active = session.ewmh.activeWindow();
        // The state stays nullopt here, which tells "no active window" apart from a window with
        // both flags false.
        if (!active) {
            return;
        }
        const auto states = session.properties.atomList(*active, "_NET_WM_STATE");
        if (!states) {
            // A managed window without the property is in neither state.
            state = WindowFocusedState{false, false};
            return;
        }
        // The fields are filled by position, hidden first and fullscreen second, and both can be
        // true at once.
        state = WindowFocusedState{states->contains(session.atoms["_NET_WM_STATE_HIDDEN"]),
                                   states->contains(session.atoms["_NET_WM_STATE_FULLSCREEN"])};
    });
    return state;
}

SystemFocusedWindowProvider::SystemFocusedWindowProvider(std::shared_ptr<X11DesktopConnection> connection)
    : m_connection(std::move(connection)) {}

std::optional<quint32> SystemFocusedWindowProvider::focusedWindowID() const {
    if (!m_connection) {
        return std::nullopt;
    }
    std::optional<quint32> id;
    m_connection->withSession([&id](X11DesktopConnection::Session &session) {
        if (const auto active = session.ewmh.activeWindow()) {
            // Xlib declares window ids as unsigned long, but the protocol keeps them within 32
            // bits, so the cast loses nothing.
            id = static_cast<quint32>(*active);
        }
    });
    return id;
}

std::shared_ptr<SystemWindowRuleContextProvider>
makeSystemWindowRuleContextProvider(std::shared_ptr<X11DesktopConnection> connection,
                                    std::shared_ptr<const BundleIdentifierProvider> bundleIdentifiers) {
    // Replaced before its first use, so the query and the frontmost provider both receive the same
    // non-null object.
    if (!bundleIdentifiers) {
        bundleIdentifiers = std::make_shared<NullBundleIdentifierProvider>();
    }
    WindowQueryFilter filter;
    // Keeps this process's own windows out of the query. The frontmost and focused providers do
    // not get this filter and can still report them.
    filter.excludedOwnerPIDs = {static_cast<qint32>(QCoreApplication::applicationPid())};
    // Limits the query to windows shown on screen in the normal layer. Docks and windows kept
    // above or below others carry a different layer in the window list and so drop out.
    WindowQuery query{WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements,
                      {WindowLayer::normal},
                      std::make_shared<SystemWindowListProvider>(connection),
                      bundleIdentifiers,
                      filter};
    return std::make_shared<SystemWindowRuleContextProvider>(
        std::make_shared<SystemFrontmostApplicationProvider>(connection, bundleIdentifiers), std::move(query),
        std::make_shared<SystemScreenProvider>(WindowScreenSpace::windowList),
        std::make_shared<SystemFocusedStateController>(connection),
        std::make_shared<SystemFocusedWindowProvider>(connection));
}

} // namespace tavlo

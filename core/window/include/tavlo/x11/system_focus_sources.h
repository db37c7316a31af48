#pragma once

#include "tavlo/window_list_provider.h"
#include "tavlo/window_rule_context.h"
#include "tavlo/x11/x11_desktop_connection.h"

#include <memory>

namespace tavlo {

// The application of the window that has the focus (_NET_ACTIVE_WINDOW): its _NET_WM_PID, its desktop-entry id
// from the bundle-identifier provider and WM_CLASS's class as its name. None without a focused window or a pid.
class SystemFrontmostApplicationProvider final : public WindowFrontmostApplicationProvider {
public:
    SystemFrontmostApplicationProvider(std::shared_ptr<X11DesktopConnection> connection,
                                       std::shared_ptr<const BundleIdentifierProvider> bundleIdentifiers);
    std::optional<WindowFrontmostApplicationInfo> frontmostApplication() const override;

private:
    std::shared_ptr<X11DesktopConnection> m_connection;
    std::shared_ptr<const BundleIdentifierProvider> m_bundleIdentifiers;
};

// Minimized (_NET_WM_STATE_HIDDEN) and full-screen (_NET_WM_STATE_FULLSCREEN) state of the focused window; none
// without a focused window or a connection.
class SystemFocusedStateController final : public WindowFocusedStateController {
public:
    explicit SystemFocusedStateController(std::shared_ptr<X11DesktopConnection> connection);
    std::optional<WindowFocusedState> focusedState() const override;

private:
    std::shared_ptr<X11DesktopConnection> m_connection;
};

// The number of the window named by _NET_ACTIVE_WINDOW (the same number the window list reports).
class SystemFocusedWindowProvider final : public WindowFocusedWindowProvider {
public:
    explicit SystemFocusedWindowProvider(std::shared_ptr<X11DesktopConnection> connection);
    std::optional<quint32> focusedWindowID() const override;

private:
    std::shared_ptr<X11DesktopConnection> m_connection;
};

// The live rule context: the sources above, the on-screen layer-0 windows of the live list (this process's own
// windows left out) and Qt's screens in the window list's space. Use on the GUI thread.
std::shared_ptr<SystemWindowRuleContextProvider>
makeSystemWindowRuleContextProvider(std::shared_ptr<X11DesktopConnection> connection,
                                    std::shared_ptr<const BundleIdentifierProvider> bundleIdentifiers);

} // namespace tavlo

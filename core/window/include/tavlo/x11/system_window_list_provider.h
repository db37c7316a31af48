#pragma once

#include "tavlo/window_list_provider.h"
#include "tavlo/x11/x11_desktop_connection.h"

#include <memory>

namespace tavlo {

// The live window list over EWMH: the managed clients of _NET_CLIENT_LIST_STACKING, front to back, each with its
// frame (decorations included) in the window-list space, _NET_WM_PID as the owner, WM_CLASS's class as the
// owner's name, the title, a layer from the window type and state (desktop, below, normal, above, dock) and
// _NET_WM_STATE_HIDDEN as the minimized flag. A client without _NET_WM_PID has no owner entry. Windows of this
// process are listed like any other; callers leave them out with the filter's excluded owners.
class SystemWindowListProvider final : public WindowListProvider {
public:
    // Connects to $DISPLAY; without a server every list is unavailable.
    SystemWindowListProvider();
    explicit SystemWindowListProvider(std::shared_ptr<X11DesktopConnection> connection);

    // None without a connection or without an EWMH window manager.
    std::optional<QList<WindowListEntry>> list(WindowListOptions options, quint32 id) const override;

private:
    std::shared_ptr<X11DesktopConnection> m_connection;
};

} // namespace tavlo

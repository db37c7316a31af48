#pragma once

#include "tavlo/window_list_provider.h"
#include "tavlo/x11/x11_desktop_connection.h"

#include <memory>

namespace tavlo {

// The live window list: the managed clients front to back in the X server's own stacking of their frames (the
// manager's _NET_CLIENT_LIST_STACKING names them; without an EWMH manager the root's children stand for them), each
// with its frame (decorations included) in the window-list space, _NET_WM_PID as the owner, WM_CLASS's class as
// the owner's name, the title, a layer from the window type and state (desktop, below, normal, above, dock) and
// _NET_WM_STATE_HIDDEN as the minimized flag. A client without _NET_WM_PID is owned by process 0. Windows of this
// process are listed like any other; callers leave them out with the filter's excluded owners. Every list is read
// afresh from the server.
class SystemWindowListProvider final : public WindowListProvider {
public:
    // Connects to $DISPLAY; without a server every list is unavailable.
    SystemWindowListProvider();
    explicit SystemWindowListProvider(std::shared_ptr<X11DesktopConnection> connection);

    // None without a connection.
    std::optional<QList<WindowListEntry>> list(WindowListOptions options, quint32 id) const override;

private:
    std::shared_ptr<X11DesktopConnection> m_connection;
};

} // namespace tavlo

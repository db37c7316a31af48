#include "x11support/xcb_connection.h"

#include <xcb/xcb.h>

namespace x11support {

void XcbDisconnect::operator()(xcb_connection_t *connection) const {
    xcb_disconnect(connection);
}

XcbConnection connectXcb(const QByteArray &displayName) {
    XcbConnection connection(xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr));
    // xcb hands back a connection in an error state rather than none.
    if (xcb_connection_has_error(connection.get())) {
        return nullptr;
    }
    return connection;
}

} // namespace x11support

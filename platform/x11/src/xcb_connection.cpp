/*
 * Opens xcb connections and interns atoms on them. connectXcb returns either a working connection
 * or null, so callers test only for null, and XcbDisconnect closes the connection when its owner
 * goes away.
 */
#include "x11support/xcb_connection.h"

#include <xcb/xcb.h>

#include <cstring>
#include <vector>

namespace x11support {

void XcbDisconnect::operator()(xcb_connection_t *connection) const {
    xcb_disconnect(connection);
}

XcbConnection connectXcb(const QByteArray &displayName) {
    // A null name makes xcb use the DISPLAY environment variable.
    XcbConnection connection(xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr));
    // xcb hands back a connection in an error state rather than none.
    if (xcb_connection_has_error(connection.get())) {
        return nullptr;
    }
    return connection;
}

// Sends all requests before it takes the first reply, so any number of names costs one round trip.
bool internXcbAtoms(xcb_connection_t *connection,
                    std::initializer_list<std::pair<const char *, unsigned int *>> namesAndAtoms) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(namesAndAtoms.size());
    for (const auto &[name, atom] : namesAndAtoms) {
        cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    }
    bool interned = true;
    auto cookie = cookies.begin();
    for (const auto &[name, atom] : namesAndAtoms) {
        // Replies are taken for every name even after one failed, in the order of the cookies.
        // Missing atoms are created on request, so None here means failure.
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, *cookie++, nullptr));
        *atom = reply ? reply->atom : static_cast<unsigned int>(XCB_ATOM_NONE);
        interned = interned && *atom != XCB_ATOM_NONE;
    }
    return interned && !xcb_connection_has_error(connection);
}

} // namespace x11support

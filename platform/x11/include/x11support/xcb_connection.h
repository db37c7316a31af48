#pragma once

#include <QByteArray>

#include <cstdlib>
#include <memory>

struct xcb_connection_t;

namespace x11support {

// A connection of xcb's own, for questions sent together and answered in one round trip (Xlib waits for each reply
// in turn).
struct XcbDisconnect {
    void operator()(xcb_connection_t *connection) const;
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Null when the server cannot be reached. An empty name means $DISPLAY.
XcbConnection connectXcb(const QByteArray &displayName);

// xcb's replies and errors are the caller's to free.
struct XcbFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, XcbFree>;

} // namespace x11support

#pragma once

#include <QByteArray>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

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

// Interns each name into its atom, all asked for before the first answer is awaited: one round trip. False when any
// of them failed or the connection broke.
bool internXcbAtoms(xcb_connection_t *connection,
                    std::initializer_list<std::pair<const char *, unsigned int *>> namesAndAtoms);

// xcb's replies and errors are the caller's to free.
struct XcbFree {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, XcbFree>;

} // namespace x11support

#pragma once

#include "x11support/xcb_connection.h"

#include <QByteArray>

struct xcb_connection_t;

namespace x11support {

// Wakes a reader once for a whole batch of replies. The server writes each reply the moment it has it (a value apart
// from its header), and a caller asleep on its connection would wake for every piece. So the batch is followed by a
// property change on a window of a second connection, whose notice the server sends only once it has written every
// reply before it: the caller sleeps on that connection alone, wakes once, and finds the replies waiting.
class XcbReplyBell {
public:
    // A bell on a connection of its own to `displayName` ($DISPLAY when empty), rung by changing `atom` on its
    // window; one that cannot be hung never rings.
    XcbReplyBell(const QByteArray &displayName, unsigned int atom);

    bool isHung() const { return m_connection != nullptr; }
    // Asks `reads` for the bell behind the requests it sent so far, and sleeps until it rings. False when it cannot
    // ring (it is then dropped): the replies are to be waited for one by one.
    bool ringAfter(xcb_connection_t *reads);

private:
    // Never mapped, on which the reading connection changes m_atom.
    XcbConnection m_connection;
    unsigned int m_window = 0;
    unsigned int m_atom = 0;
};

} // namespace x11support

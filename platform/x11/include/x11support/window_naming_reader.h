#pragma once

#include "x11support/xcb_connection.h"
#include "x11support/xcb_reply_bell.h"

#include <QByteArray>
#include <QString>

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct xcb_get_property_reply_t;

namespace x11support {

// What names the application of a window, as WindowProperties reads each part: WM_CLASS as (instance, class),
// _NET_WM_PID (none for 0) and _GTK_APPLICATION_ID (none when empty).
struct WindowNaming {
    std::optional<std::pair<QString, QString>> windowClass;
    std::optional<qint64> processId;
    std::optional<QString> gtkApplicationId;

    friend bool operator==(const WindowNaming &, const WindowNaming &) = default;
};

// How a window shows on the desktop: whether it is a panel or the desktop itself (_NET_WM_WINDOW_TYPE_DOCK or
// _NET_WM_WINDOW_TYPE_DESKTOP among its types), and whether it keeps off the taskbar (_NET_WM_STATE_SKIP_TASKBAR).
struct WindowPresence {
    bool dockOrDesktop = false;
    bool skipsTaskbar = false;

    friend bool operator==(const WindowPresence &, const WindowPresence &) = default;
};

struct WindowDescription {
    WindowNaming naming;
    WindowPresence presence;

    friend bool operator==(const WindowDescription &, const WindowDescription &) = default;
};

// Reads the naming of one window in a single round trip, on a connection of its own. Xlib waits for each property
// in turn; a caller that holds the pointer frozen while it reads (a press waiting for its answer) cannot afford to
// wait three times. The connection selects no events, so nothing but its own reads ever wakes it.
//
// Nor does a caller wait once per reply. The server writes each reply the moment it has it (a value apart from its
// header), and a caller asleep on the connection would wake for every piece, as many as seven times for one window
// when it runs in step with the server. So the reads are followed by a bell: a property change on a window of a
// second connection, whose notice the server sends only once it has written every reply before it. The caller sleeps
// on that connection alone, wakes once, and finds the replies waiting.
class WindowNamingReader {
public:
    // Connects to `displayName` ($DISPLAY when empty); null when no server answers.
    static std::unique_ptr<WindowNamingReader> open(const QByteArray &displayName = {});
    ~WindowNamingReader();
    WindowNamingReader(const WindowNamingReader &) = delete;
    WindowNamingReader &operator=(const WindowNamingReader &) = delete;

    // None when the window is gone or the server no longer answers.
    std::optional<WindowNaming> read(unsigned long window);
    // Each window's naming and presence, in the order given: every window in one round trip, however many. A window
    // that is gone has none; the others are read all the same.
    QList<std::optional<WindowDescription>> describe(const QList<unsigned long> &windows);

    // Requests sent so far, each one answered: what the reader has cost the server and its callers. The bell's
    // changes are not among them: nothing answers them but a notice.
    std::uint64_t requestsSent() const { return m_requestsSent; }
    // Whether the reads are followed by the bell; without it (the second connection failed) they are waited for
    // reply by reply.
    bool ringsBell() const { return m_bell && m_bell->isHung(); }

private:
    using Reply = XcbReply<xcb_get_property_reply_t>;

    explicit WindowNamingReader(XcbConnection connection);
    // Each window's `properties` in turn, all in one round trip; null where the read failed. Empty when the server
    // no longer answers.
    std::vector<Reply> fetch(const QList<unsigned long> &windows, const std::vector<unsigned int> &properties);
    WindowNaming naming(const xcb_get_property_reply_t &windowClassReply,
                        const xcb_get_property_reply_t &processIdReply,
                        const xcb_get_property_reply_t &gtkApplicationIdReply) const;
    WindowPresence presence(const xcb_get_property_reply_t &typesReply,
                            const xcb_get_property_reply_t &stateReply) const;

    XcbConnection m_connection;
    std::optional<XcbReplyBell> m_bell;
    unsigned int m_bellAtom = 0;
    unsigned int m_processIdAtom = 0;
    unsigned int m_gtkApplicationIdAtom = 0;
    unsigned int m_utf8StringAtom = 0;
    unsigned int m_windowTypeAtom = 0;
    unsigned int m_dockTypeAtom = 0;
    unsigned int m_desktopTypeAtom = 0;
    unsigned int m_stateAtom = 0;
    unsigned int m_skipTaskbarAtom = 0;
    std::uint64_t m_requestsSent = 0;
};

} // namespace x11support

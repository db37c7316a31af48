#include "x11support/window_naming_reader.h"

#include <QList>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace x11support {

namespace {

// As WindowProperties reads a property: up to this many 32-bit units.
constexpr std::uint32_t maximumPropertyLength = 1 << 20;

unsigned int internAtomReply(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<unsigned int>(XCB_ATOM_NONE);
}

} // namespace

std::unique_ptr<WindowNamingReader> WindowNamingReader::open(const QByteArray &displayName) {
    XcbConnection opened = connectXcb(displayName);
    if (!opened) {
        return nullptr;
    }
    xcb_connection_t *connection = opened.get();
    auto reader = std::unique_ptr<WindowNamingReader>(new WindowNamingReader(std::move(opened)));
    // All three asked for before the first answer is awaited: one round trip.
    const auto intern = [connection](const char *name) {
        return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    };
    const std::array cookies{
        intern("_NET_WM_PID"),         intern("_GTK_APPLICATION_ID"),        intern("UTF8_STRING"),
        intern("_NET_WM_WINDOW_TYPE"), intern("_NET_WM_WINDOW_TYPE_DOCK"),   intern("_NET_WM_WINDOW_TYPE_DESKTOP"),
        intern("_NET_WM_STATE"),       intern("_NET_WM_STATE_SKIP_TASKBAR"), intern("_SORVEL_NAMING_BELL")};
    const std::array atoms{&reader->m_processIdAtom,  &reader->m_gtkApplicationIdAtom, &reader->m_utf8StringAtom,
                           &reader->m_windowTypeAtom, &reader->m_dockTypeAtom,         &reader->m_desktopTypeAtom,
                           &reader->m_stateAtom,      &reader->m_skipTaskbarAtom,      &reader->m_bellAtom};
    bool interned = true;
    for (std::size_t index = 0; index < cookies.size(); ++index) {
        *atoms[index] = internAtomReply(connection, cookies[index]);
        interned = interned && *atoms[index] != XCB_ATOM_NONE;
    }
    if (xcb_connection_has_error(connection) || !interned) {
        return nullptr;
    }
    reader->hangBell(displayName);
    return reader;
}

WindowNamingReader::WindowNamingReader(XcbConnection connection) : m_connection(std::move(connection)) {}

void WindowNamingReader::hangBell(const QByteArray &displayName) {
    XcbConnection bell = connectXcb(displayName);
    if (!bell) {
        return;
    }
    xcb_connection_t *connection = bell.get();
    const xcb_window_t window = xcb_generate_id(connection);
    // Never mapped, and it takes no input: it only hears of its own property.
    const std::array<std::uint32_t, 2> values{1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    const auto created = xcb_create_window_checked(connection, XCB_COPY_FROM_PARENT, window,
                                                   xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, -1,
                                                   -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                                                   XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
    const XcbReply<xcb_generic_error_t> failure(xcb_request_check(connection, created));
    if (failure || xcb_connection_has_error(connection)) {
        return;
    }
    m_bell = std::move(bell);
    m_bellWindow = window;
}

bool WindowNamingReader::ringBellAndWait() {
    if (!m_bell) {
        return false;
    }
    const std::uint32_t anything = 0;
    xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, m_bellWindow, m_bellAtom, XCB_ATOM_CARDINAL, 32, 1,
                        &anything);
    xcb_flush(m_connection.get());
    // A reading connection that failed sent nothing, the bell's change with it: its notice would never come.
    if (xcb_connection_has_error(m_connection.get())) {
        return false;
    }
    // Each read waits for its own notice, and the notices come in the order of the reads: none is ever left over for
    // the next read to take for its own.
    for (;;) {
        const XcbReply<xcb_generic_event_t> event(xcb_wait_for_event(m_bell.get()));
        if (!event) {
            m_bell.reset();
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            continue;
        }
        const auto *notice = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
        if (notice->window == m_bellWindow && notice->atom == m_bellAtom) {
            return true;
        }
    }
}

WindowNamingReader::~WindowNamingReader() = default;

std::optional<WindowNaming> WindowNamingReader::read(unsigned long window) {
    const auto replies = fetch({window}, {XCB_ATOM_WM_CLASS, m_processIdAtom, m_gtkApplicationIdAtom});
    if (replies.empty() || !replies[0] || !replies[1] || !replies[2]) {
        return std::nullopt;
    }
    return naming(*replies[0], *replies[1], *replies[2]);
}

QList<std::optional<WindowDescription>> WindowNamingReader::describe(const QList<unsigned long> &windows) {
    const std::vector<unsigned int> properties{XCB_ATOM_WM_CLASS, m_processIdAtom, m_gtkApplicationIdAtom,
                                               m_windowTypeAtom, m_stateAtom};
    const auto replies = fetch(windows, properties);
    QList<std::optional<WindowDescription>> result(windows.size());
    if (replies.empty()) {
        return result;
    }
    for (qsizetype index = 0; index < windows.size(); ++index) {
        const auto *first = replies.data() + index * static_cast<qsizetype>(properties.size());
        if (std::all_of(first, first + properties.size(), [](const auto &reply) { return reply != nullptr; })) {
            result[index] = WindowDescription{naming(*first[0], *first[1], *first[2]), presence(*first[3], *first[4])};
        }
    }
    return result;
}

std::vector<WindowNamingReader::Reply> WindowNamingReader::fetch(const QList<unsigned long> &windows,
                                                                 const std::vector<unsigned int> &properties) {
    std::vector<Reply> replies;
    if (xcb_connection_has_error(m_connection.get()) || windows.isEmpty()) {
        return replies;
    }
    // Every request goes out before the first answer is awaited: one round trip for all of them.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(static_cast<std::size_t>(windows.size()) * properties.size());
    for (const auto window : windows) {
        for (const auto property : properties) {
            cookies.push_back(xcb_get_property(m_connection.get(), 0, static_cast<xcb_window_t>(window), property,
                                               XCB_GET_PROPERTY_TYPE_ANY, 0, maximumPropertyLength));
        }
    }
    m_requestsSent += cookies.size();
    // Mostly every reply is in by the time the bell rings; one that is not (the connection's buffer was full) is
    // waited for below, as are all of them when there is no bell.
    ringBellAndWait();
    // Every reply is taken, even after a failure, so that none is left waiting on the connection. A window that is
    // gone answers each read with an error: its replies stay null.
    replies.reserve(cookies.size());
    for (const auto &cookie : cookies) {
        xcb_generic_error_t *error = nullptr;
        Reply reply(xcb_get_property_reply(m_connection.get(), cookie, &error));
        if (error) {
            reply.reset();
        }
        std::free(error);
        replies.push_back(std::move(reply));
    }
    return replies;
}

namespace {

// The items of a property of the given type and format, as the server sent them; none when it is of another.
std::optional<QByteArray> items(const xcb_get_property_reply_t &reply, unsigned int type, std::uint8_t format) {
    if (reply.type != type || reply.format != format) {
        return std::nullopt;
    }
    return QByteArray(static_cast<const char *>(xcb_get_property_value(&reply)), xcb_get_property_value_length(&reply));
}

bool holdsAtom(const xcb_get_property_reply_t &reply, unsigned int atom) {
    const auto list = items(reply, XCB_ATOM_ATOM, 32);
    if (!list) {
        return false;
    }
    for (qsizetype offset = 0; offset + static_cast<qsizetype>(sizeof(std::uint32_t)) <= list->size();
         offset += static_cast<qsizetype>(sizeof(std::uint32_t))) {
        std::uint32_t item = 0;
        std::memcpy(&item, list->constData() + offset, sizeof item);
        if (item == atom) {
            return true;
        }
    }
    return false;
}

} // namespace

WindowNaming WindowNamingReader::naming(const xcb_get_property_reply_t &windowClassReply,
                                        const xcb_get_property_reply_t &processIdReply,
                                        const xcb_get_property_reply_t &gtkApplicationIdReply) const {
    WindowNaming naming;
    if (const auto windowClass = items(windowClassReply, XCB_ATOM_STRING, 8)) {
        if (const auto parts = windowClass->split('\0'); parts.size() >= 2) {
            naming.windowClass = std::pair{QString::fromLatin1(parts.at(0)), QString::fromLatin1(parts.at(1))};
        }
    }
    if (const auto processId = items(processIdReply, XCB_ATOM_CARDINAL, 32);
        processId && processId->size() >= static_cast<qsizetype>(sizeof(std::int32_t))) {
        // Signed, as Xlib widens 32-bit items: both readers must agree on every value a client may write.
        std::int32_t value = 0;
        std::memcpy(&value, processId->constData(), sizeof value);
        if (value != 0) {
            naming.processId = static_cast<qint64>(value);
        }
    }
    if (const auto gtkApplicationId = items(gtkApplicationIdReply, m_utf8StringAtom, 8)) {
        if (QString id = QString::fromUtf8(*gtkApplicationId); !id.isEmpty()) {
            naming.gtkApplicationId = std::move(id);
        }
    }
    return naming;
}

WindowPresence WindowNamingReader::presence(const xcb_get_property_reply_t &typesReply,
                                            const xcb_get_property_reply_t &stateReply) const {
    return WindowPresence{holdsAtom(typesReply, m_dockTypeAtom) || holdsAtom(typesReply, m_desktopTypeAtom),
                          holdsAtom(stateReply, m_skipTaskbarAtom)};
}

} // namespace x11support

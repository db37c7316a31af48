/*
 * Reads the properties that name and classify X11 windows, in batches over an xcb connection. open
 * connects, interns the atoms and sets up the bell before it hands out a reader; read and describe
 * then both go through fetch, which sends all the requests, rings the bell and collects the
 * replies in request order. naming and presence turn those raw replies into values. A null reply
 * means the read failed, while a property the window lacks still yields a reply, one with no type,
 * and so leaves its field unset.
 */
#include "x11support/window_naming_reader.h"
#include "x11support/window_properties.h"
#include "x11support/xcb_property.h"

#include <QList>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace x11support {

std::unique_ptr<WindowNamingReader> WindowNamingReader::open(const QByteArray &displayName) {
    XcbConnection opened = connectXcb(displayName);
    if (!opened) {
        return nullptr;
    }
    // The raw pointer is taken before the move empties opened; it stays valid because the reader
    // then owns the connection.
    xcb_connection_t *connection = opened.get();
    auto reader = std::unique_ptr<WindowNamingReader>(new WindowNamingReader(std::move(opened)));
    if (!internXcbAtoms(connection, {{"_NET_WM_PID", &reader->m_processIdAtom},
                                     {"_GTK_APPLICATION_ID", &reader->m_gtkApplicationIdAtom},
                                     {"UTF8_STRING", &reader->m_utf8StringAtom},
                                     {"_NET_WM_WINDOW_TYPE", &reader->m_windowTypeAtom},
                                     {"_NET_WM_WINDOW_TYPE_DOCK", &reader->m_dockTypeAtom},
                                     {"_NET_WM_WINDOW_TYPE_DESKTOP", &reader->m_desktopTypeAtom},
                                     {"_NET_WM_STATE", &reader->m_stateAtom},
                                     {"_NET_WM_STATE_SKIP_TASKBAR", &reader->m_skipTaskbarAtom},
                                     {"_SORVEL_NAMING_BELL", &reader->m_bellAtom}})) {
        return nullptr;
    }
    // The bell needs its atom, so it comes after the interning. fetch dereferences m_bell
    // unchecked, so it must be set even when the bell could not connect: ringAfter then returns
    // false and fetch waits on the replies alone.
    reader->m_bell.emplace(displayName, reader->m_bellAtom);
    return reader;
}

WindowNamingReader::WindowNamingReader(XcbConnection connection) : m_connection(std::move(connection)) {}

WindowNamingReader::~WindowNamingReader() = default;

std::optional<WindowNaming> WindowNamingReader::read(unsigned long window) {
    const auto replies = fetch({window}, {XCB_ATOM_WM_CLASS, m_processIdAtom, m_gtkApplicationIdAtom});
    // The empty check comes first because fetch returns no slots at all on a broken connection,
    // and indexing would then run past the end.
    if (replies.empty() || !replies[0] || !replies[1] || !replies[2]) {
        return std::nullopt;
    }
    return naming(*replies[0], *replies[1], *replies[2]);
}

QList<std::optional<WindowDescription>> WindowNamingReader::describe(const QList<unsigned long> &windows) {
    const std::vector<unsigned int> properties{XCB_ATOM_WM_CLASS, m_processIdAtom, m_gtkApplicationIdAtom,
                                               m_windowTypeAtom, m_stateAtom};
    const auto replies = fetch(windows, properties);
    // One slot per window, in the caller's order: a window whose reads failed keeps an empty slot,
    // so the ones after it do not shift.
    QList<std::optional<WindowDescription>> result(windows.size());
    if (replies.empty()) {
        return result;
    }
    for (qsizetype index = 0; index < windows.size(); ++index) {
        // Replies lie window by window: with five properties, the window at index 2 starts at slot
        // 10 and its state reply is slot 14.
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
            // The 0 leaves the property in place after the read. Any type is asked for, and the
            // type is checked when the reply is unpacked.
            cookies.push_back(xcb_get_property(m_connection.get(), 0, static_cast<xcb_window_t>(window), property,
                                               XCB_GET_PROPERTY_TYPE_ANY, 0, maximumXcbPropertyLength));
        }
    }
    // Counts property reads, not windows or batches: four windows with five properties add 20. The
    // bell's own request is left out.
    m_requestsSent += cookies.size();
    // Mostly every reply is in by the time the bell rings; one that is not (the connection's buffer was full) is
    // waited for below, as are all of them when there is no bell.
    m_bell->ringAfter(m_connection.get());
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

// Each property is unpacked on its own, so a window with a class but no process id still gets its
// class. A value of the wrong type or format counts as missing.
WindowNaming WindowNamingReader::naming(const xcb_get_property_reply_t &windowClassReply,
                                        const xcb_get_property_reply_t &processIdReply,
                                        const xcb_get_property_reply_t &gtkApplicationIdReply) const {
    WindowNaming naming;
    if (const auto windowClass = xcbPropertyItems(windowClassReply, XCB_ATOM_STRING, 8)) {
        naming.windowClass = windowClassFromItems(*windowClass);
    }
    if (const auto processId = xcbPropertyLongs(processIdReply, XCB_ATOM_CARDINAL);
        processId && !processId->isEmpty()) {
        naming.processId = processIdFromItem(processId->first());
    }
    if (const auto gtkApplicationId = xcbPropertyItems(gtkApplicationIdReply, m_utf8StringAtom, 8)) {
        if (QString id = QString::fromUtf8(*gtkApplicationId); !id.isEmpty()) {
            naming.gtkApplicationId = std::move(id);
        }
    }
    return naming;
}

// Both properties are lists of atoms, and a match at any position counts, so a dock type listed
// second is still found.
WindowPresence WindowNamingReader::presence(const xcb_get_property_reply_t &typesReply,
                                            const xcb_get_property_reply_t &stateReply) const {
    return WindowPresence{xcbPropertyHoldsAtom(typesReply, m_dockTypeAtom) ||
                              xcbPropertyHoldsAtom(typesReply, m_desktopTypeAtom),
                          xcbPropertyHoldsAtom(stateReply, m_skipTaskbarAtom)};
}

} // namespace x11support

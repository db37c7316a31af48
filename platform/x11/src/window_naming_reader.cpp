#include "x11support/window_naming_reader.h"

#include <QList>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace x11support {

namespace {

// As WindowProperties reads a property: up to this many 32-bit units.
constexpr std::uint32_t maximumPropertyLength = 1 << 20;

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

unsigned int internAtomReply(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie) {
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<unsigned int>(XCB_ATOM_NONE);
}

} // namespace

std::unique_ptr<WindowNamingReader> WindowNamingReader::open(const QByteArray &displayName) {
    xcb_connection_t *connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto reader = std::unique_ptr<WindowNamingReader>(new WindowNamingReader(connection));
    // All three asked for before the first answer is awaited: one round trip.
    const auto intern = [connection](const char *name) {
        return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    };
    const auto processId = intern("_NET_WM_PID");
    const auto gtkApplicationId = intern("_GTK_APPLICATION_ID");
    const auto utf8String = intern("UTF8_STRING");
    reader->m_processIdAtom = internAtomReply(connection, processId);
    reader->m_gtkApplicationIdAtom = internAtomReply(connection, gtkApplicationId);
    reader->m_utf8StringAtom = internAtomReply(connection, utf8String);
    if (xcb_connection_has_error(connection) || reader->m_processIdAtom == XCB_ATOM_NONE ||
        reader->m_gtkApplicationIdAtom == XCB_ATOM_NONE || reader->m_utf8StringAtom == XCB_ATOM_NONE) {
        return nullptr;
    }
    return reader;
}

WindowNamingReader::WindowNamingReader(xcb_connection_t *connection) : m_connection(connection) {}

WindowNamingReader::~WindowNamingReader() {
    xcb_disconnect(m_connection);
}

std::optional<WindowNaming> WindowNamingReader::read(unsigned long window) {
    if (xcb_connection_has_error(m_connection)) {
        return std::nullopt;
    }
    const std::array<unsigned int, 3> properties{XCB_ATOM_WM_CLASS, m_processIdAtom, m_gtkApplicationIdAtom};
    std::array<xcb_get_property_cookie_t, properties.size()> cookies{};
    for (std::size_t index = 0; index < properties.size(); ++index) {
        cookies[index] = xcb_get_property(m_connection, 0, static_cast<xcb_window_t>(window), properties[index],
                                          XCB_GET_PROPERTY_TYPE_ANY, 0, maximumPropertyLength);
    }
    // Every reply is taken, even after a failure, so that none is left waiting on the connection.
    std::array<ReplyPointer<xcb_get_property_reply_t>, properties.size()> replies;
    bool gone = false;
    for (std::size_t index = 0; index < properties.size(); ++index) {
        xcb_generic_error_t *error = nullptr;
        replies[index].reset(xcb_get_property_reply(m_connection, cookies[index], &error));
        gone = gone || error != nullptr || !replies[index];
        std::free(error);
    }
    if (gone) {
        return std::nullopt;
    }
    // The items of a property of the given type and format, as the server sent them; none when it is of another.
    const auto items = [](const xcb_get_property_reply_t &reply, unsigned int type,
                          std::uint8_t format) -> std::optional<QByteArray> {
        if (reply.type != type || reply.format != format) {
            return std::nullopt;
        }
        return QByteArray(static_cast<const char *>(xcb_get_property_value(&reply)),
                          xcb_get_property_value_length(&reply));
    };

    WindowNaming naming;
    if (const auto windowClass = items(*replies[0], XCB_ATOM_STRING, 8)) {
        if (const auto parts = windowClass->split('\0'); parts.size() >= 2) {
            naming.windowClass = std::pair{QString::fromLatin1(parts.at(0)), QString::fromLatin1(parts.at(1))};
        }
    }
    if (const auto processId = items(*replies[1], XCB_ATOM_CARDINAL, 32);
        processId && processId->size() >= static_cast<qsizetype>(sizeof(std::int32_t))) {
        // Signed, as Xlib widens 32-bit items: both readers must agree on every value a client may write.
        std::int32_t value = 0;
        std::memcpy(&value, processId->constData(), sizeof value);
        if (value != 0) {
            naming.processId = static_cast<qint64>(value);
        }
    }
    if (const auto gtkApplicationId = items(*replies[2], m_utf8StringAtom, 8)) {
        if (QString id = QString::fromUtf8(*gtkApplicationId); !id.isEmpty()) {
            naming.gtkApplicationId = std::move(id);
        }
    }
    return naming;
}

} // namespace x11support

#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

struct xcb_get_property_reply_t;

namespace x11support {

// As WindowProperties reads a property: up to this many 32-bit units.
inline constexpr std::uint32_t maximumXcbPropertyLength = 1 << 20;

// The items of a property of the given type and format, as the server sent them; none when it is of another.
std::optional<QByteArray> xcbPropertyItems(const xcb_get_property_reply_t &reply, unsigned int type,
                                           std::uint8_t format);
// 32-bit items of the given type, signed as Xlib widens them; none when the property is of another type or format.
std::optional<QList<std::int32_t>> xcbPropertyLongs(const xcb_get_property_reply_t &reply, unsigned int type);
// Whether an ATOM list holds `atom`.
bool xcbPropertyHoldsAtom(const xcb_get_property_reply_t &reply, unsigned int atom);

} // namespace x11support

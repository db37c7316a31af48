/*
 * Unpacks xcb property replies into Qt values, checking type and format before any byte is read.
 */
#include "x11support/xcb_property.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstring>

namespace x11support {

// A missing property has no type and fails the check, while one that exists with no items gives an
// empty array.
std::optional<QByteArray> xcbPropertyItems(const xcb_get_property_reply_t &reply, unsigned int type,
                                           std::uint8_t format) {
    if (reply.type != type || reply.format != format) {
        return std::nullopt;
    }
    return QByteArray(static_cast<const char *>(xcb_get_property_value(&reply)), xcb_get_property_value_length(&reply));
}

std::optional<QList<std::int32_t>> xcbPropertyLongs(const xcb_get_property_reply_t &reply, unsigned int type) {
    const auto items = xcbPropertyItems(reply, type, 32);
    if (!items) {
        return std::nullopt;
    }
    // xcb packs 32-bit items into 4 bytes each, unlike Xlib's longs, so 12 bytes are three values.
    QList<std::int32_t> values(items->size() / static_cast<qsizetype>(sizeof(std::int32_t)));
    if (!values.isEmpty()) {
        std::memcpy(values.data(), items->constData(), static_cast<std::size_t>(values.size()) * sizeof(std::int32_t));
    }
    return values;
}

bool xcbPropertyHoldsAtom(const xcb_get_property_reply_t &reply, unsigned int atom) {
    const auto atoms = xcbPropertyLongs(reply, XCB_ATOM_ATOM);
    // The list holds signed values, so the atom gets the same conversion to compare equal.
    return atoms && atoms->contains(static_cast<std::int32_t>(atom));
}

} // namespace x11support

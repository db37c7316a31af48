#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sorvel::runtime::wire {

// Core events as Qt's native event filter hands them over, read field by field so that no header of xcb is needed.
// FocusIn: type, detail, the sequence number, then the window. PropertyNotify: type, a pad byte, the sequence number,
// then the window, the atom and the time, 32 bits each.
constexpr std::uint8_t focusIn = 9;
constexpr std::uint8_t propertyNotify = 28;

// The event's type, without the bit that marks an event sent by another client.
inline std::uint8_t eventType(const unsigned char *bytes) {
    return bytes[0] & 0x7f;
}

inline std::uint32_t fieldAt(const unsigned char *bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

} // namespace sorvel::runtime::wire

/*
 * Feeds hand-built event bytes to the decoder that takes a time and a root position out of raw X
 * events, and checks the store that looks positions up by time. The builders also fill the
 * event-relative coordinates with 7 and 9, so a decoder reading the wrong pair fails. In the case
 * table, nullopt marks an event that must be ignored. The last test joins both halves: bytes given
 * to the native event filter must turn up in the store.
 */
#include "x11support/pointer_root_positions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using x11support::NativePointerEvent;
using x11support::nativePointerEvent;
using x11support::PointerRootPositions;

// Stands for XInput's major opcode, which a server assigns at run time, so the decoder takes it as
// an argument.
constexpr int xinput = 131;

// Events as Qt's connection holds them: 32 bytes on the wire, then, for generic events, the full sequence number
// xcb inserts and what followed on the wire.
using EventBytes = std::array<unsigned char, 80>;

// Writes exactly sizeof(Value) bytes in host order, so callers cast to the field's width; nothing
// checks that they fit the array.
template <typename Value> void put(EventBytes &bytes, std::size_t offset, Value value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

EventBytes coreEvent(std::uint8_t type, std::uint32_t time, std::int16_t rootX, std::int16_t rootY) {
    EventBytes bytes{};
    bytes[0] = type;
    put(bytes, 4, time);
    put(bytes, 20, rootX);
    put(bytes, 22, rootY);
    // The event's own coordinates differ from the root's: only the root's count.
    put(bytes, 24, std::int16_t(7));
    put(bytes, 26, std::int16_t(9));
    return bytes;
}

EventBytes xinputEvent(std::uint8_t extension, std::uint16_t evtype, std::uint32_t time, double rootX, double rootY) {
    EventBytes bytes{};
    bytes[0] = 35;
    bytes[1] = extension;
    put(bytes, 8, evtype);
    put(bytes, 12, time);
    // The sequence number xcb inserts moves later fields four bytes on. It is not zero, so a
    // decoder reading the root x here would get 4660 instead of a plausible 0.
    put(bytes, 32, std::uint32_t(0x12345678));
    // XInput 2 sends positions as 16.16 fixed point: 199.75 is stored as 13090816, -0.25 as
    // -16384.
    put(bytes, 36, std::int32_t(rootX * 65536));
    put(bytes, 40, std::int32_t(rootY * 65536));
    put(bytes, 44, std::int32_t(7 * 65536));
    put(bytes, 48, std::int32_t(9 * 65536));
    return bytes;
}

struct EventCase {
    const char *name;
    EventBytes bytes;
    std::optional<NativePointerEvent> expected;
};

class NativePointerEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(NativePointerEvents, readTheRootPositionOfPointerEventsOnly) {
    const EventCase &c = GetParam();
    EXPECT_EQ(nativePointerEvent(c.bytes.data(), xinput), c.expected) << c.name;
}

// Positions between pixels round down: -0.25 must give -1, where truncation would give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativePointerEvents,
    ::testing::Values(
        EventCase{"a core press", coreEvent(4, 1000, 1001, 700), NativePointerEvent{1000, {1001, 700}}},
        EventCase{"a core motion left of the origin", coreEvent(6, 1001, -1920, -5),
                  NativePointerEvent{1001, {-1920, -5}}},
        // The server's own flag for an event another client sent does not hide what the event is.
        EventCase{"a sent core release", coreEvent(5 | 0x80, 1002, 10, 20), NativePointerEvent{1002, {10, 20}}},
        EventCase{"a key press", coreEvent(2, 1003, 10, 20), std::nullopt},
        EventCase{"an enter", coreEvent(7, 1003, 10, 20), std::nullopt},
        EventCase{"an XInput press", xinputEvent(xinput, 4, 2000, 1001, 700), NativePointerEvent{2000, {1001, 700}}},
        EventCase{"an XInput motion between pixels", xinputEvent(xinput, 6, 2001, 199.75, 150.5),
                  NativePointerEvent{2001, {199, 150}}},
        EventCase{"an XInput motion left of the origin", xinputEvent(xinput, 6, 2002, -0.25, -3),
                  NativePointerEvent{2002, {-1, -3}}},
        EventCase{"an XInput key press", xinputEvent(xinput, 2, 2003, 5, 5), std::nullopt},
        EventCase{"another extension's generic event", xinputEvent(xinput + 1, 6, 2004, 5, 5), std::nullopt}),
    [](const ::testing::TestParamInfo<EventCase> &info) { return "case" + std::to_string(info.index); });

TEST(NativePointerEvents, withoutXInputOnlyCoreEventsCount) {
    // The event's extension byte is 0 too, so comparing opcodes alone would wrongly accept it.
    const EventBytes motion = xinputEvent(0, 6, 1, 5, 5);
    EXPECT_FALSE(nativePointerEvent(motion.data(), 0));
    EXPECT_FALSE(nativePointerEvent(nullptr, xinput));
}

TEST(PointerRootPositions, findsTheNewestRecentEventOfATime) {
    PointerRootPositions positions(xinput);
    positions.record({10, {1, 1}});
    positions.record({11, {2, 2}});
    positions.record({11, {3, 3}});
    EXPECT_EQ(positions.at(10), QPoint(1, 1));
    EXPECT_EQ(positions.at(11), QPoint(3, 3));
    EXPECT_FALSE(positions.at(12));

    // What the native filter sees is recorded; long-past events are forgotten.
    EventBytes press = xinputEvent(xinput, 4, 12, 640.5, 480);
    // False lets Qt go on handling the event.
    EXPECT_FALSE(positions.nativeEventFilter("xcb_generic_event_t", press.data(), nullptr));
    EXPECT_EQ(positions.at(12), QPoint(640, 480));
    for (unsigned long time = 100; time < 200; ++time) {
        positions.record({time, {0, 0}});
    }
    EXPECT_FALSE(positions.at(12));
    EXPECT_TRUE(positions.at(199));
}

} // namespace

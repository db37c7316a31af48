#pragma once

#include "pellum/gesture_modifier_flags.h"
#include "pellum/gesture_point.h"

#include <QHashFunctions>

#include <cstdint>
#include <functional>

namespace pellum {

// The normalized input the event source hands to the recogniser: a right-button press, drag or release, or a key
// press, with the pointer location and the modifiers held.
struct GestureInputEvent {
    // What happened. `keyDown` carries the virtual key code of the pressed key.
    class Kind {
    public:
        enum class Tag : std::uint8_t { rightMouseDown, rightMouseDragged, rightMouseUp, keyDown };

        static constexpr Kind rightMouseDown() { return Kind(Tag::rightMouseDown, 0); }
        static constexpr Kind rightMouseDragged() { return Kind(Tag::rightMouseDragged, 0); }
        static constexpr Kind rightMouseUp() { return Kind(Tag::rightMouseUp, 0); }
        static constexpr Kind keyDown(std::int64_t keyCode) { return Kind(Tag::keyDown, keyCode); }

        constexpr Tag tag() const { return m_tag; }
        constexpr bool isKeyDown() const { return m_tag == Tag::keyDown; }
        // The key code of a `keyDown`; 0 for the mouse cases.
        constexpr std::int64_t keyCode() const { return m_keyCode; }

        friend constexpr bool operator==(const Kind &, const Kind &) = default;

    private:
        constexpr Kind(Tag tag, std::int64_t keyCode) : m_tag(tag), m_keyCode(keyCode) {}

        Tag m_tag;
        // Always 0 for the mouse cases, so the defaulted equality compares key codes only for `keyDown`.
        std::int64_t m_keyCode;
    };

    Kind kind = Kind::rightMouseDown();
    GesturePoint location;
    GestureModifierFlags modifiers;

    friend bool operator==(const GestureInputEvent &, const GestureInputEvent &) = default;
};

// The case's position (0 to 3), then the key code for `keyDown`.
size_t qHash(const GestureInputEvent::Kind &kind, size_t seed = 0) noexcept;
size_t qHash(const GestureInputEvent &event, size_t seed = 0) noexcept;

} // namespace pellum

template <> struct std::hash<pellum::GestureInputEvent> {
    size_t operator()(const pellum::GestureInputEvent &event) const noexcept { return pellum::qHash(event); }
};

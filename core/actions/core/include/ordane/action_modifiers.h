#pragma once

#include <QtGlobal>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace ordane {

// The modifier keys held while a key is posted, as an option set over 16 bits. Bits beyond the five named
// members are kept as given.
class ActionModifiers {
public:
    static constexpr std::uint16_t commandBit = 1;
    static constexpr std::uint16_t shiftBit = 2;
    static constexpr std::uint16_t optionBit = 4;
    static constexpr std::uint16_t controlBit = 8;
    static constexpr std::uint16_t secondaryFnBit = 16;

    constexpr ActionModifiers() = default;
    constexpr explicit ActionModifiers(std::uint16_t rawValue) : m_raw(rawValue) {}
    constexpr ActionModifiers(std::initializer_list<ActionModifiers> members) {
        for (auto member : members) {
            m_raw |= member.m_raw;
        }
    }

    static constexpr ActionModifiers command() { return ActionModifiers(commandBit); }
    static constexpr ActionModifiers shift() { return ActionModifiers(shiftBit); }
    static constexpr ActionModifiers option() { return ActionModifiers(optionBit); }
    static constexpr ActionModifiers control() { return ActionModifiers(controlBit); }
    static constexpr ActionModifiers secondaryFn() { return ActionModifiers(secondaryFnBit); }

    constexpr std::uint16_t rawValue() const { return m_raw; }
    constexpr bool isEmpty() const { return m_raw == 0; }

    constexpr ActionModifiers united(ActionModifiers other) const { return ActionModifiers(m_raw | other.m_raw); }
    constexpr ActionModifiers intersected(ActionModifiers other) const { return ActionModifiers(m_raw & other.m_raw); }
    constexpr ActionModifiers symmetricDifference(ActionModifiers other) const {
        return ActionModifiers(m_raw ^ other.m_raw);
    }
    constexpr ActionModifiers subtracting(ActionModifiers other) const {
        return ActionModifiers(m_raw & static_cast<std::uint16_t>(~other.m_raw));
    }
    // A member counts as present when all of its bits are.
    constexpr bool contains(ActionModifiers member) const { return (m_raw & member.m_raw) == member.m_raw; }
    constexpr bool isSubset(ActionModifiers other) const { return other.contains(*this); }
    constexpr bool isSuperset(ActionModifiers other) const { return contains(other); }
    constexpr bool isDisjoint(ActionModifiers other) const { return (m_raw & other.m_raw) == 0; }

    // Answers whether the member was new.
    constexpr bool insert(ActionModifiers member) {
        const bool isNew = !contains(member);
        m_raw |= member.m_raw;
        return isNew;
    }
    // Answers the bits removed, or nothing when none of them were present.
    constexpr std::optional<ActionModifiers> remove(ActionModifiers member) {
        const auto present = static_cast<std::uint16_t>(m_raw & member.m_raw);
        m_raw &= static_cast<std::uint16_t>(~member.m_raw);
        if (present == 0) {
            return std::nullopt;
        }
        return ActionModifiers(present);
    }

    friend constexpr bool operator==(ActionModifiers, ActionModifiers) = default;

private:
    std::uint16_t m_raw = 0;
};

// One key to press: a virtual key code of the US layout and the modifiers held while it is pressed.
struct ActionKeyStroke {
    quint16 keyCode = 0;
    ActionModifiers modifiers;

    friend bool operator==(const ActionKeyStroke &, const ActionKeyStroke &) = default;
};

} // namespace ordane

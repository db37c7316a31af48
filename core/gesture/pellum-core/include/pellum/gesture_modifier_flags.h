/*
 * Stores a combination of held modifier keys as bits of one signed integer and offers set algebra
 * on it. The const operations return new sets, while insert, remove, update and the compound
 * operators change the object in place. Compile-time checks below the class tie the four named
 * bits to those of the foundation keys, and the conversions depend on this because they only mask
 * and never map key by key. Equality and both forms of hashing work on the raw value, so they
 * agree with each other.
 */
#pragma once

#include "foundation/modifier_keys.h"

#include <QHashFunctions>

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace pellum {

// The modifier keys held with an input event, as an option set over a signed raw value. Every bit of a raw value is
// kept, also bits that name no member.
class GestureModifierFlags {
public:
    using RawValue = std::int64_t;

    constexpr GestureModifierFlags() = default;
    constexpr explicit GestureModifierFlags(RawValue rawValue) : m_rawValue(rawValue) {}
    // Merges by OR, so duplicates collapse and an empty list gives the empty set. The elements may
    // themselves be combinations of several bits.
    constexpr GestureModifierFlags(std::initializer_list<GestureModifierFlags> members) {
        for (const auto member : members) {
            m_rawValue |= member.m_rawValue;
        }
    }

    // The class is still incomplete here, so its own constants can only be declared; their
    // constexpr definitions have to follow the closing brace.
    static const GestureModifierFlags command;
    static const GestureModifierFlags option;
    static const GestureModifierFlags control;
    static const GestureModifierFlags shift;

    constexpr RawValue rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    // Asks for every bit of the argument, not just an overlap: 9 contains 8 but does not contain
    // 12. An empty argument is contained in any set.
    constexpr bool contains(GestureModifierFlags member) const {
        return (m_rawValue & member.m_rawValue) == member.m_rawValue;
    }
    constexpr bool isSubset(GestureModifierFlags other) const { return (m_rawValue & ~other.m_rawValue) == 0; }
    constexpr bool isSuperset(GestureModifierFlags other) const { return other.isSubset(*this); }
    // The empty set shares no bit with anything, so it is disjoint even from itself.
    constexpr bool isDisjoint(GestureModifierFlags other) const { return (m_rawValue & other.m_rawValue) == 0; }

    constexpr GestureModifierFlags united(GestureModifierFlags other) const {
        return GestureModifierFlags(m_rawValue | other.m_rawValue);
    }
    constexpr GestureModifierFlags intersected(GestureModifierFlags other) const {
        return GestureModifierFlags(m_rawValue & other.m_rawValue);
    }
    constexpr GestureModifierFlags symmetricDifference(GestureModifierFlags other) const {
        return GestureModifierFlags(m_rawValue ^ other.m_rawValue);
    }
    constexpr GestureModifierFlags subtracting(GestureModifierFlags other) const {
        return GestureModifierFlags(m_rawValue & ~other.m_rawValue);
    }

    // Set-algebra mutations; each reports as the usual option set does.
    // insert: whether the member was newly added. remove/update: the part that was already present, if any.
    constexpr bool insert(GestureModifierFlags member) {
        // Has to be read before the OR, after which the member would always be present. For a
        // combination it is true as soon as one bit was missing: inserting 9 into 1 returns true.
        const bool added = !contains(member);
        m_rawValue |= member.m_rawValue;
        return added;
    }
    constexpr GestureModifierFlags remove(GestureModifierFlags member) {
        // Taken before the bits are cleared, otherwise the result would always be empty. Removing
        // 10 from 2 returns 2 and leaves 0.
        const auto present = intersected(member);
        m_rawValue &= ~member.m_rawValue;
        return present;
    }
    constexpr GestureModifierFlags update(GestureModifierFlags member) {
        // Holds only the overlap with the old set, not the whole old set: updating 5 with 4
        // returns 4, and updating 4 with 5 also returns 4 but leaves 5.
        const auto present = intersected(member);
        m_rawValue |= member.m_rawValue;
        return present;
    }

    constexpr GestureModifierFlags operator|(GestureModifierFlags other) const { return united(other); }
    constexpr GestureModifierFlags operator&(GestureModifierFlags other) const { return intersected(other); }
    constexpr GestureModifierFlags operator^(GestureModifierFlags other) const { return symmetricDifference(other); }
    constexpr GestureModifierFlags &operator|=(GestureModifierFlags other) {
        m_rawValue |= other.m_rawValue;
        return *this;
    }
    constexpr GestureModifierFlags &operator&=(GestureModifierFlags other) {
        m_rawValue &= other.m_rawValue;
        return *this;
    }

    friend constexpr bool operator==(GestureModifierFlags, GestureModifierFlags) = default;

    // The desktop's modifiers through the program's one mapping. The four members share their bits with
    // foundation::ModifierKey, so the conversion keeps exactly the four named members.
    static constexpr GestureModifierFlags fromModifierKeys(foundation::ModifierKeySet keys) {
        return GestureModifierFlags(static_cast<RawValue>(keys & 0x0F));
    }
    // Drops every bit above the lowest four, so a trip through ModifierKeySet loses unnamed bits:
    // raw value 40 (32 and 8) comes back as 8.
    constexpr foundation::ModifierKeySet toModifierKeys() const {
        return static_cast<foundation::ModifierKeySet>(m_rawValue & 0x0F);
    }

private:
    RawValue m_rawValue = 0;
};

inline constexpr GestureModifierFlags GestureModifierFlags::command(1);
inline constexpr GestureModifierFlags GestureModifierFlags::option(2);
inline constexpr GestureModifierFlags GestureModifierFlags::control(4);
inline constexpr GestureModifierFlags GestureModifierFlags::shift(8);

// If either side renumbers its keys, the build stops here; otherwise the masking conversions would
// silently turn one key into another.
static_assert(GestureModifierFlags::command.rawValue() == foundation::bit(foundation::ModifierKey::command));
static_assert(GestureModifierFlags::option.rawValue() == foundation::bit(foundation::ModifierKey::option));
static_assert(GestureModifierFlags::control.rawValue() == foundation::bit(foundation::ModifierKey::control));
static_assert(GestureModifierFlags::shift.rawValue() == foundation::bit(foundation::ModifierKey::shift));

inline size_t qHash(GestureModifierFlags flags, size_t seed = 0) noexcept {
    return ::qHash(flags.rawValue(), seed);
}

} // namespace pellum

template <> struct std::hash<pellum::GestureModifierFlags> {
    size_t operator()(pellum::GestureModifierFlags flags) const noexcept { return pellum::qHash(flags); }
};

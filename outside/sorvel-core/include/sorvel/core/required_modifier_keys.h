#pragma once

#include "foundation/modifier_keys.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>

#include <cstdint>

namespace sorvel {

// The modifier keys a gesture requires, as one integer word (command 1, option 2, control 4, shift 8, the same bits
// as foundation::ModifierKey). The empty set, `none`, means that the global keys apply.
class RequiredModifierKeys {
public:
    enum class Key : std::uint32_t { command = 1u << 0, option = 1u << 1, control = 1u << 2, shift = 1u << 3 };

    constexpr RequiredModifierKeys() = default;
    constexpr explicit RequiredModifierKeys(std::uint32_t rawValue) : m_rawValue(rawValue) {}
    constexpr RequiredModifierKeys(std::initializer_list<Key> keys) {
        for (const auto key : keys) {
            m_rawValue |= static_cast<std::uint32_t>(key);
        }
    }

    static constexpr RequiredModifierKeys none() { return RequiredModifierKeys(); }
    static constexpr RequiredModifierKeys command() { return RequiredModifierKeys({Key::command}); }
    static constexpr RequiredModifierKeys option() { return RequiredModifierKeys({Key::option}); }
    static constexpr RequiredModifierKeys control() { return RequiredModifierKeys({Key::control}); }
    static constexpr RequiredModifierKeys shift() { return RequiredModifierKeys({Key::shift}); }

    constexpr std::uint32_t rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(Key key) const { return (m_rawValue & static_cast<std::uint32_t>(key)) != 0; }
    constexpr void insert(Key key) { m_rawValue |= static_cast<std::uint32_t>(key); }
    constexpr void remove(Key key) { m_rawValue &= ~static_cast<std::uint32_t>(key); }

    // The keys in the set, in the order command, option, control, shift.
    QList<Key> keys() const;

    foundation::ModifierKeySet toModifierKeySet() const;
    static RequiredModifierKeys fromModifierKeySet(foundation::ModifierKeySet keys);

    // JSON form: the raw value as a number. Reading throws DecodingError.
    QJsonValue toJson() const { return static_cast<qint64>(m_rawValue); }
    static RequiredModifierKeys fromJson(const QJsonValue &value, const QString &codingPath = {});

    friend constexpr bool operator==(RequiredModifierKeys, RequiredModifierKeys) = default;
    friend constexpr RequiredModifierKeys operator|(RequiredModifierKeys a, RequiredModifierKeys b) {
        return RequiredModifierKeys(a.m_rawValue | b.m_rawValue);
    }

private:
    std::uint32_t m_rawValue = 0;
};

inline size_t qHash(RequiredModifierKeys keys, size_t seed = 0) noexcept {
    return ::qHash(keys.rawValue(), seed);
}

} // namespace sorvel

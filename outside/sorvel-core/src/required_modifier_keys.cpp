/*
 * Converts a set of required modifier keys to a list, to and from the foundation key set, and from
 * a JSON number. The conversions go key by key instead of copying the bits, so the two sets need
 * not number their keys alike.
 */
#include "sorvel/core/required_modifier_keys.h"

#include "sorvel/core/decoding_error.h"

#include <cmath>

namespace sorvel {

QList<RequiredModifierKeys::Key> RequiredModifierKeys::keys() const {
    QList<Key> result;
    // This order decides the order of the result, whatever the order of insertion.
    for (const auto key : {Key::command, Key::option, Key::control, Key::shift}) {
        if (contains(key)) {
            result.append(key);
        }
    }
    return result;
}

foundation::ModifierKeySet RequiredModifierKeys::toModifierKeySet() const {
    foundation::ModifierKeySet set = 0;
    if (contains(Key::command)) {
        set |= foundation::bit(foundation::ModifierKey::command);
    }
    if (contains(Key::option)) {
        set |= foundation::bit(foundation::ModifierKey::option);
    }
    if (contains(Key::control)) {
        set |= foundation::bit(foundation::ModifierKey::control);
    }
    if (contains(Key::shift)) {
        set |= foundation::bit(foundation::ModifierKey::shift);
    }
    return set;
}

// Only these four keys are carried over; anything else in the given set is dropped, so a round
// trip can lose keys.
RequiredModifierKeys RequiredModifierKeys::fromModifierKeySet(foundation::ModifierKeySet keys) {
    RequiredModifierKeys result;
    if (foundation::contains(keys, foundation::ModifierKey::command)) {
        result.insert(Key::command);
    }
    if (foundation::contains(keys, foundation::ModifierKey::option)) {
        result.insert(Key::option);
    }
    if (foundation::contains(keys, foundation::ModifierKey::control)) {
        result.insert(Key::control);
    }
    if (foundation::contains(keys, foundation::ModifierKey::shift)) {
        result.insert(Key::shift);
    }
    return result;
}

RequiredModifierKeys RequiredModifierKeys::fromJson(const QJsonValue &value, const QString &codingPath) {
    // Null is told apart from a wrong type, as in the other JSON readers.
    if (value.isNull()) {
        throw DecodingError::valueNotFound(codingPath, QStringLiteral("a number"));
    }
    if (!value.isDouble()) {
        throw DecodingError::typeMismatch(codingPath, QStringLiteral("a number"));
    }
    const double number = value.toDouble();
    // Must come before the cast, since converting a double outside the range of the integer is
    // undefined. Written as a negation so that NaN, which fails every comparison, is refused as
    // well. 4294967295 passes; 4294967296, -1 and 1.5 do not.
    if (!(number >= 0 && number <= 0xFFFF'FFFF) || std::floor(number) != number) {
        throw DecodingError::dataCorrupted(codingPath,
                                           QStringLiteral("Modifier keys must be a whole number from 0 to 2^32 - 1."));
    }
    // The number is handed over whole, with no check that its bits belong to the four keys.
    return RequiredModifierKeys(static_cast<std::uint32_t>(number));
}

} // namespace sorvel

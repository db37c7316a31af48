/*
 * Converts gesture directions to and from raw strings and JSON, and gives their arrows, unit
 * vectors and hashes. One table, indexed by the position of a direction, supplies the strings and
 * arrows, and parsing searches the same table, so writing and reading cannot drift apart. Whole
 * patterns go through the single-direction conversions element by element, and malformed JSON ends
 * in a GestureDecodingError.
 */
#include "pellum/gesture_direction.h"

#include "pellum/gesture_decoding_error.h"

#include <QJsonArray>

#include <cmath>

namespace pellum {

namespace {

struct DirectionInfo {
    QStringView raw;
    char16_t arrow;
};

// The rows must stand in the order that index() yields, since lookups do not check the row. The
// texts are also the JSON form, so changing one makes JSON written earlier unreadable.
constexpr std::array<DirectionInfo, 8> directionTable{{
    {u"up", u'\u2191'},
    {u"down", u'\u2193'},
    {u"left", u'\u2190'},
    {u"right", u'\u2192'},
    {u"upLeft", u'\u2196'},
    {u"upRight", u'\u2197'},
    {u"downLeft", u'\u2199'},
    {u"downRight", u'\u2198'},
}};

} // namespace

QString rawValue(GestureDirection direction) {
    return directionTable[index(direction)].raw.toString();
}

// Compares the exact text, case included, and yields nullopt when no row matches.
std::optional<GestureDirection> gestureDirectionFromRawValue(QStringView raw) {
    for (const auto direction : allGestureDirections) {
        if (directionTable[index(direction)].raw == raw) {
            return direction;
        }
    }
    return std::nullopt;
}

QString symbol(GestureDirection direction) {
    return QString(QChar(directionTable[index(direction)].arrow));
}

GestureVector unitVector(GestureDirection direction) {
    // 1/sqrt(2) rather than sqrt(0.5): the two differ in the last bit and the former is the stored convention.
    static const double d = 1.0 / std::sqrt(2.0);
    switch (direction) {
    case GestureDirection::up:
        return {0, -1};
    case GestureDirection::down:
        return {0, 1};
    case GestureDirection::left:
        return {-1, 0};
    case GestureDirection::right:
        return {1, 0};
    case GestureDirection::upLeft:
        return {-d, -d};
    case GestureDirection::upRight:
        return {d, -d};
    case GestureDirection::downLeft:
        return {-d, d};
    case GestureDirection::downRight:
        return {d, d};
    }
    // Reached only by a value that matches none of the cases above; it is then treated as right.
    return {1, 0};
}

QJsonValue toJson(GestureDirection direction) {
    return rawValue(direction);
}

GestureDirection gestureDirectionFromJson(const QJsonValue &json) {
    if (!json.isString()) {
        throw GestureDecodingError(GestureDecodingError::Kind::typeMismatch,
                                   QStringLiteral("Expected to decode a string for a gesture direction."));
    }
    const auto text = json.toString();
    if (const auto direction = gestureDirectionFromRawValue(text)) {
        return *direction;
    }
    // A string with an unknown text counts as corrupted data, while a value that is no string at
    // all was reported above as a type mismatch.
    throw GestureDecodingError(
        GestureDecodingError::Kind::dataCorrupted,
        QStringLiteral("Cannot initialize GestureDirection from invalid String value %1").arg(text));
}

QJsonArray patternToJson(const QList<GestureDirection> &pattern) {
    QJsonArray array;
    for (const auto direction : pattern) {
        array.append(toJson(direction));
    }
    return array;
}

QList<GestureDirection> patternFromJson(const QJsonValue &json) {
    if (!json.isArray()) {
        throw GestureDecodingError(GestureDecodingError::Kind::typeMismatch,
                                   QStringLiteral("Expected to decode an array for a gesture pattern."));
    }
    const auto array = json.toArray();
    QList<GestureDirection> pattern;
    pattern.reserve(array.size());
    // The first bad element throws out of the loop, so a caller never gets a partial pattern. An
    // empty array gives an empty pattern.
    for (const auto &element : array) {
        pattern.append(gestureDirectionFromJson(element));
    }
    return pattern;
}

size_t qHash(GestureDirection direction, size_t seed) noexcept {
    // Hashes the text rather than the position, so a direction hashes like its raw string under
    // the same seed.
    return ::qHash(directionTable[index(direction)].raw, seed);
}

} // namespace pellum

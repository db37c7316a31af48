#pragma once

#include "pellum/gesture_point.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pellum {

// The eight stroke directions. The declaration order is part of the model (index 0 to 7), and the raw strings are
// a persisted format: stored gesture patterns are lists of them.
enum class GestureDirection : std::uint8_t { up, down, left, right, upLeft, upRight, downLeft, downRight };

inline constexpr std::array<GestureDirection, 8> allGestureDirections{
    GestureDirection::up,     GestureDirection::down,    GestureDirection::left,     GestureDirection::right,
    GestureDirection::upLeft, GestureDirection::upRight, GestureDirection::downLeft, GestureDirection::downRight,
};

// Position in the declaration order, 0 to 7.
constexpr int index(GestureDirection direction) {
    return static_cast<int>(direction);
}

QString rawValue(GestureDirection direction);
// Exactly the eight raw strings, case-sensitively; nothing for anything else.
std::optional<GestureDirection> gestureDirectionFromRawValue(QStringView raw);

// The arrow character of the direction.
QString symbol(GestureDirection direction);
constexpr bool isCardinal(GestureDirection direction) {
    return index(direction) < 4;
}
constexpr bool isHorizontal(GestureDirection direction) {
    return direction == GestureDirection::left || direction == GestureDirection::right;
}
constexpr bool isVertical(GestureDirection direction) {
    return direction == GestureDirection::up || direction == GestureDirection::down;
}
// Unit vector in screen coordinates (y downward); diagonals use 1/sqrt(2) as computed in double precision.
GestureVector unitVector(GestureDirection direction);

// JSON form: the raw string. Reading anything else throws GestureDecodingError (dataCorrupted or typeMismatch).
QJsonValue toJson(GestureDirection direction);
GestureDirection gestureDirectionFromJson(const QJsonValue &json);

// A pattern is a JSON array of raw strings.
QJsonArray patternToJson(const QList<GestureDirection> &pattern);
QList<GestureDirection> patternFromJson(const QJsonValue &json);

// Hashes as its raw string does.
size_t qHash(GestureDirection direction, size_t seed = 0) noexcept;

} // namespace pellum

template <> struct std::hash<pellum::GestureDirection> {
    size_t operator()(pellum::GestureDirection direction) const noexcept { return pellum::qHash(direction); }
};

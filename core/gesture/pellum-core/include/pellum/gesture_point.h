#pragma once

#include <QJsonObject>

#include <cstddef>
#include <functional>

namespace pellum {

// A point in global screen coordinates, origin at the top-left of the desktop, y growing downward.
struct GesturePoint {
    double x = 0;
    double y = 0;

    static const GesturePoint zero;

    friend bool operator==(const GesturePoint &, const GesturePoint &) = default;
};

inline constexpr GesturePoint GesturePoint::zero{0, 0};

struct GestureVector {
    double dx = 0;
    double dy = 0;

    friend bool operator==(const GestureVector &, const GestureVector &) = default;
};

// JSON forms: {"x", "y"} and {"dx", "dy"}, both keys required, other keys ignored. Reading throws
// GestureDecodingError.
QJsonObject toJson(const GesturePoint &point);
GesturePoint gesturePointFromJson(const QJsonValue &json);
QJsonObject toJson(const GestureVector &vector);
GestureVector gestureVectorFromJson(const QJsonValue &json);

// 0.0 and -0.0 hash alike, agreeing with equality.
size_t qHash(const GesturePoint &point, size_t seed = 0) noexcept;
size_t qHash(const GestureVector &vector, size_t seed = 0) noexcept;

} // namespace pellum

template <> struct std::hash<pellum::GesturePoint> {
    size_t operator()(const pellum::GesturePoint &point) const noexcept { return pellum::qHash(point); }
};
template <> struct std::hash<pellum::GestureVector> {
    size_t operator()(const pellum::GestureVector &vector) const noexcept { return pellum::qHash(vector); }
};

/*
 * Reads and writes points and vectors as JSON objects with two numbers, and hashes them. Both
 * readers first insist on an object and then fetch each coordinate through one shared check, which
 * reports a missing key, a null and a value of another type as three different error kinds. The
 * hash functions normalise each coordinate first, so that they agree with equality.
 */
#include "pellum/gesture_point.h"

#include "pellum/gesture_decoding_error.h"

#include <QHashFunctions>
#include <QJsonValue>

namespace pellum {

namespace {

double requiredNumber(const QJsonObject &object, QLatin1StringView key) {
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        throw GestureDecodingError(GestureDecodingError::Kind::keyNotFound,
                                   QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    // Must come before the number check: null is not a double either and would otherwise be
    // reported as a type mismatch.
    if (it->isNull()) {
        throw GestureDecodingError(GestureDecodingError::Kind::valueNotFound,
                                   QStringLiteral("Expected a number for key \"%1\" but found null.").arg(key));
    }
    if (!it->isDouble()) {
        throw GestureDecodingError(GestureDecodingError::Kind::typeMismatch,
                                   QStringLiteral("Expected a number for key \"%1\".").arg(key));
    }
    return it->toDouble();
}

QJsonObject requiredObject(const QJsonValue &json) {
    if (!json.isObject()) {
        throw GestureDecodingError(GestureDecodingError::Kind::typeMismatch, QStringLiteral("Expected an object."));
    }
    return json.toObject();
}

// Equal values must hash alike, and 0.0 == -0.0.
double hashable(double value) {
    // Both zeros compare equal to 0.0 and are replaced by the positive one. NaN fails the
    // comparison and passes through unchanged.
    return value == 0.0 ? 0.0 : value;
}

} // namespace

QJsonObject toJson(const GesturePoint &point) {
    return {{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

GesturePoint gesturePointFromJson(const QJsonValue &json) {
    const auto object = requiredObject(json);
    // Braced initialisers are evaluated from left to right, so when both keys are missing the
    // error names x.
    return {requiredNumber(object, QLatin1StringView("x")), requiredNumber(object, QLatin1StringView("y"))};
}

QJsonObject toJson(const GestureVector &vector) {
    return {{QStringLiteral("dx"), vector.dx}, {QStringLiteral("dy"), vector.dy}};
}

GestureVector gestureVectorFromJson(const QJsonValue &json) {
    const auto object = requiredObject(json);
    return {requiredNumber(object, QLatin1StringView("dx")), requiredNumber(object, QLatin1StringView("dy"))};
}

size_t qHash(const GesturePoint &point, size_t seed) noexcept {
    return qHashMulti(seed, hashable(point.x), hashable(point.y));
}

size_t qHash(const GestureVector &vector, size_t seed) noexcept {
    return qHashMulti(seed, hashable(vector.dx), hashable(vector.dy));
}

} // namespace pellum

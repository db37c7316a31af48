/*
 * Checks the type of a JSON value before converting it, because Qt's own conversions quietly
 * return an empty or default value on a mismatch. The readers for strings, Booleans and numbers
 * under a key first go through requireKey, which deals with absent and null values, and then check
 * the type. Failures leave as a DecodingError carrying the path.
 */
#include "json_reading.h"

namespace sorvel::json {

QString typeName(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // Undefined is what Qt returns for a key or index that does not exist, hence "nothing" below.
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QJsonObject requireObject(const QJsonValue &value, const QString &path) {
    if (!value.isObject()) {
        throw DecodingError::typeMismatch(path, QStringLiteral("an object but found ") + typeName(value));
    }
    return value.toObject();
}

QJsonArray requireArray(const QJsonValue &value, const QString &path) {
    if (!value.isArray()) {
        throw DecodingError::typeMismatch(path, QStringLiteral("an array but found ") + typeName(value));
    }
    return value.toArray();
}

QJsonValue requireKey(const QJsonObject &object, const QString &key, const QString &path, const QString &expected) {
    // A lookup by iterator tells an absent key from one that holds null. For the key "name" in
    // "gestures[0]", absence is reported at "gestures[0]" with the key named separately, while
    // null is reported at "gestures[0].name".
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        throw DecodingError::keyNotFound(path, key);
    }
    if (it->isNull()) {
        throw DecodingError::valueNotFound(childPath(path, key), expected);
    }
    return *it;
}

QString stringValue(const QJsonValue &value, const QString &path) {
    if (!value.isString()) {
        throw DecodingError::typeMismatch(path, QStringLiteral("a string but found ") + typeName(value));
    }
    return value.toString();
}

QString requireString(const QJsonObject &object, const QString &key, const QString &path) {
    // Absent and null values have already thrown in requireKey, so the type error from stringValue
    // concerns other types only.
    return stringValue(requireKey(object, key, path, QStringLiteral("a string")), childPath(path, key));
}

bool requireBool(const QJsonObject &object, const QString &key, const QString &path) {
    const auto value = requireKey(object, key, path, QStringLiteral("a Boolean"));
    // The numbers 0 and 1 are refused too: toBool would turn both into false.
    if (!value.isBool()) {
        throw DecodingError::typeMismatch(childPath(path, key),
                                          QStringLiteral("a Boolean but found ") + typeName(value));
    }
    return value.toBool();
}

double requireDouble(const QJsonObject &object, const QString &key, const QString &path) {
    const auto value = requireKey(object, key, path, QStringLiteral("a number"));
    if (!value.isDouble()) {
        throw DecodingError::typeMismatch(childPath(path, key),
                                          QStringLiteral("a number but found ") + typeName(value));
    }
    return value.toDouble();
}

} // namespace sorvel::json

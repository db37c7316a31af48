/*
 * Stores a scope as an object with one key: {"global": {}} when there is no bundle identifier, or
 * {"app": {"_0": "org.example"}} when there is one. Reading takes the same two shapes back.
 */
#include "sorvel/core/gesture_scope.h"

#include "json_reading.h"

#include <QJsonObject>

namespace sorvel {

namespace {
const QString globalKey = QStringLiteral("global");
const QString appKey = QStringLiteral("app");
} // namespace

QString GestureScope::description() const {
    return m_bundleIdentifier ? QStringLiteral("app(%1)").arg(*m_bundleIdentifier) : globalKey;
}

QJsonValue GestureScope::toJson() const {
    if (m_bundleIdentifier) {
        return QJsonObject{{appKey, QJsonObject{{QStringLiteral("_0"), *m_bundleIdentifier}}}};
    }
    return QJsonObject{{globalKey, QJsonObject{}}};
}

GestureScope GestureScope::fromJson(const QJsonValue &value, const QString &codingPath) {
    const auto object = json::requireObject(value, codingPath);
    const bool hasGlobal = object.contains(globalKey);
    const bool hasApp = object.contains(appKey);
    // Equal when both keys are present or neither is. Other keys are not counted, so "global"
    // beside an unknown key still reads as global, whatever value it holds.
    if (hasGlobal == hasApp) {
        throw DecodingError::typeMismatch(codingPath,
                                          QStringLiteral("one key (Invalid number of keys found, expected one.)"));
    }
    if (hasGlobal) {
        return global();
    }
    const auto appPath = json::childPath(codingPath, appKey);
    const auto payload = json::requireObject(object.value(appKey), appPath);
    return app(json::requireString(payload, QStringLiteral("_0"), appPath));
}

size_t qHash(const GestureScope &scope, size_t seed) noexcept {
    // The changed seed keeps the hash of an app scope apart from the fixed one that all global
    // scopes share.
    return scope.bundleIdentifier() ? ::qHash(*scope.bundleIdentifier(), seed ^ 0x9e37u) : ::qHash(0, seed);
}

} // namespace sorvel

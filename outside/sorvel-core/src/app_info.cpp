/*
 * Writes an app entry as a JSON object of four keys and reads it back by the same keys, handing
 * the modifier keys to their own JSON coding both ways.
 */
#include "sorvel/core/app_info.h"

#include "json_reading.h"

namespace sorvel {

QJsonObject AppInfo::toJson() const {
    return QJsonObject{
        {QStringLiteral("bundleIdentifier"), bundleIdentifier},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("requiredModifierKeys"), requiredModifierKeys.toJson()},
    };
}

AppInfo AppInfo::fromJson(const QJsonValue &value, const QString &codingPath) {
    const auto object = json::requireObject(value, codingPath);
    AppInfo app;
    app.bundleIdentifier = json::requireString(object, QStringLiteral("bundleIdentifier"), codingPath);
    app.displayName = json::requireString(object, QStringLiteral("displayName"), codingPath);
    app.isEnabled = json::requireBool(object, QStringLiteral("isEnabled"), codingPath);
    // Two paths are in play: the key is looked up under codingPath, the object that should hold
    // it, while the value found there is decoded under its own longer path.
    const auto keysPath = json::childPath(codingPath, QStringLiteral("requiredModifierKeys"));
    app.requiredModifierKeys = RequiredModifierKeys::fromJson(
        json::requireKey(object, QStringLiteral("requiredModifierKeys"), codingPath, QStringLiteral("a number")),
        keysPath);
    return app;
}

} // namespace sorvel

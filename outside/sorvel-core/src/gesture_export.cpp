/*
 * Writes a set of gestures as a JSON document and reads it back, for one app or for the global
 * scope. The presence of appInfo decides which, so the document holds no scope per gesture.
 * Reading therefore settles appInfo before the gestures, then gives each gesture the resulting
 * scope and a new id. An error thrown on the way ends the whole read, so no partly filled export
 * is returned. isEquivalentTo() compares what the document carries and leaves out ids and scopes.
 */
#include "sorvel/core/gesture_export.h"

#include "json_reading.h"

#include <QJsonArray>

namespace sorvel {

namespace {
const QString versionKey = QStringLiteral("version");
const QString gesturesKey = QStringLiteral("gestures");
const QString appInfoKey = QStringLiteral("appInfo");
const QString globalKeysKey = QStringLiteral("globalRequiredModifierKeys");
const QString exportedAtKey = QStringLiteral("exportedAt");
const QString appVersionKey = QStringLiteral("appVersion");

// Qt::ISODate writes whole seconds, so milliseconds are not kept. Converting to UTC first makes
// the text end in "Z", whatever zone the date was in.
QString dateText(const QDateTime &date) {
    return date.toUTC().toString(Qt::ISODate);
}

QDateTime readDate(const QJsonObject &object, const QString &path) {
    const auto text = json::requireString(object, exportedAtKey, path);
    const auto date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        throw DecodingError::dataCorrupted(json::childPath(path, exportedAtKey),
                                           QStringLiteral("Expected date string to be ISO8601-formatted."));
    }
    // An offset in the text is worked in: 12:00:00+02:00 becomes 10:00:00Z.
    return date.toUTC();
}

// A null counts as absent, so {"appVersion": null} reads like an export without that key.
bool hasValue(const QJsonObject &object, const QString &key) {
    return object.contains(key) && !object.value(key).isNull();
}
} // namespace

GestureScope GestureExport::scope() const {
    return appInfo ? GestureScope::app(appInfo->bundleIdentifier) : GestureScope::global();
}

QJsonObject GestureExport::toJson() const {
    QJsonArray gestureArray;
    for (const auto &gesture : gestures) {
        gestureArray.append(QJsonObject{
            {QStringLiteral("name"), gesture.name},
            {QStringLiteral("pattern"), pellum::patternToJson(gesture.pattern)},
            {QStringLiteral("actions"), detail::actionsToJson(gesture.actions)},
        });
    }
    QJsonObject object{
        {versionKey, formatVersion},
        {gesturesKey, gestureArray},
        {exportedAtKey, dateText(exportedAt)},
    };
    // Optional parts are left out when unset. For appInfo this carries meaning: an export without
    // it reads back as global.
    if (appInfo) {
        object.insert(appInfoKey, appInfo->toJson());
    }
    if (globalRequiredModifierKeys) {
        object.insert(globalKeysKey, globalRequiredModifierKeys->toJson());
    }
    if (appVersion) {
        object.insert(appVersionKey, *appVersion);
    }
    return object;
}

GestureExport GestureExport::fromJson(const QJsonValue &value, const QString &codingPath) {
    const auto object = json::requireObject(value, codingPath);
    // The version decides how the rest reads, so it is checked first.
    const auto version = json::requireDouble(object, versionKey, codingPath);
    // The number is compared as it was read, without rounding, and a mismatch stops here before
    // any other field is looked at.
    if (version != formatVersion) {
        throw DecodingError::dataCorrupted(json::childPath(codingPath, versionKey),
                                           QStringLiteral("Unsupported export version %1.").arg(version));
    }

    GestureExport result;
    if (hasValue(object, appInfoKey)) {
        result.appInfo = AppInfo::fromJson(object.value(appInfoKey), json::childPath(codingPath, appInfoKey));
    }
    if (hasValue(object, globalKeysKey)) {
        result.globalRequiredModifierKeys =
            RequiredModifierKeys::fromJson(object.value(globalKeysKey), json::childPath(codingPath, globalKeysKey));
    }
    if (hasValue(object, appVersionKey)) {
        result.appVersion = json::stringValue(object.value(appVersionKey), json::childPath(codingPath, appVersionKey));
    }
    result.exportedAt = readDate(object, codingPath);

    // scope() looks at appInfo, so it gives the right answer only once appInfo has been read
    // above.
    const auto scope = result.scope();
    const auto gesturesPath = json::childPath(codingPath, gesturesKey);
    const auto array =
        json::requireArray(json::requireKey(object, gesturesKey, codingPath, QStringLiteral("an array")), gesturesPath);
    result.gestures.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        const auto path = json::indexPath(gesturesPath, index);
        const auto gestureObject = json::requireObject(array.at(index), path);
        GestureInfo gesture;
        // The document carries no ids. A fresh one for each gesture keeps the results apart even
        // when the same export is read twice.
        gesture.id = QUuid::createUuid();
        gesture.name = json::requireString(gestureObject, QStringLiteral("name"), path);
        gesture.pattern = detail::patternFromJson(
            json::requireKey(gestureObject, QStringLiteral("pattern"), path, QStringLiteral("an array")),
            json::childPath(path, QStringLiteral("pattern")));
        // A pattern of exactly maximumPatternLength directions passes; one more refuses the whole
        // export, not just this gesture.
        if (gesture.pattern.size() > maximumPatternLength) {
            throw DecodingError::dataCorrupted(
                json::childPath(path, QStringLiteral("pattern")),
                QStringLiteral("A pattern has at most %1 directions.").arg(maximumPatternLength));
        }
        gesture.actions = detail::actionsFromJson(
            json::requireKey(gestureObject, QStringLiteral("actions"), path, QStringLiteral("an array")),
            json::childPath(path, QStringLiteral("actions")));
        gesture.scope = scope;
        result.gestures.append(std::move(gesture));
    }
    return result;
}

bool GestureExport::isEquivalentTo(const GestureExport &other) const {
    // The check that both or neither have an appInfo must come before the comparison of their
    // contents, which dereferences the other one as soon as this one is set.
    if (gestures.size() != other.gestures.size() || appInfo.has_value() != other.appInfo.has_value() ||
        (appInfo && !appInfo->isIdenticalTo(*other.appInfo)) ||
        globalRequiredModifierKeys != other.globalRequiredModifierKeys || exportedAt != other.exportedAt ||
        appVersion != other.appVersion) {
        return false;
    }
    // Gestures are compared by position, so the same ones in another order are not equivalent. The
    // sizes were found equal above, which keeps the index in range for both lists.
    for (qsizetype index = 0; index < gestures.size(); ++index) {
        const auto &a = gestures.at(index);
        const auto &b = other.gestures.at(index);
        if (a.name != b.name || a.pattern != b.pattern || a.actions != b.actions) {
            return false;
        }
    }
    return true;
}

} // namespace sorvel

/*
 * Reads and writes one gesture as a JSON object with the keys id, name, pattern, actions and
 * scope. Reading takes the keys in that order and throws at the first one that is missing or
 * wrong, so a half-read gesture is never returned. The path of the value is handed down to each
 * nested reader, which lets an error say where in the document it arose. Patterns are read and
 * written by pellum, and its decoding errors are turned into DecodingError here.
 */
#include "sorvel/core/gesture_info.h"

#include "json_reading.h"
#include "pellum/gesture_decoding_error.h"

#include <QJsonArray>

namespace sorvel {

namespace {
DecodingError::Kind kindOf(pellum::GestureDecodingError::Kind kind) {
    switch (kind) {
    case pellum::GestureDecodingError::Kind::keyNotFound:
        return DecodingError::Kind::keyNotFound;
    case pellum::GestureDecodingError::Kind::typeMismatch:
        return DecodingError::Kind::typeMismatch;
    case pellum::GestureDecodingError::Kind::valueNotFound:
        return DecodingError::Kind::valueNotFound;
    case pellum::GestureDecodingError::Kind::dataCorrupted:
        return DecodingError::Kind::dataCorrupted;
    }
    // Reached only by a value outside the four enumerators, which is then treated as corrupted
    // data.
    return DecodingError::Kind::dataCorrupted;
}
} // namespace

// QUuid writes lower-case digits, so they are raised here. Without the braces the text has 36
// characters, the length that fromJson insists on.
QString uuidText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Draws a new random id at each call, so two gestures made from equal arguments still differ in
// their id.
GestureInfo GestureInfo::make(QString name, GesturePattern pattern, QList<GestureAction> actions, GestureScope scope) {
    return GestureInfo{QUuid::createUuid(), std::move(name), std::move(pattern), std::move(actions), std::move(scope)};
}

namespace detail {

GesturePattern patternFromJson(const QJsonValue &value, const QString &codingPath) {
    try {
        return pellum::patternFromJson(value);
    } catch (const pellum::GestureDecodingError &error) {
        throw DecodingError(kindOf(error.kind()), codingPath, error.description());
    }
}

QList<GestureAction> actionsFromJson(const QJsonValue &value, const QString &codingPath) {
    const auto array = json::requireArray(value, codingPath);
    QList<GestureAction> actions;
    actions.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        // The index goes into the path, so a bad third action under "actions" is reported at
        // "actions[2]" or below. One bad action throws out of the loop and the whole list is given
        // up.
        actions.append(GestureAction::fromJson(array.at(index), json::indexPath(codingPath, index)));
    }
    return actions;
}

QJsonArray actionsToJson(const QList<GestureAction> &actions) {
    QJsonArray array;
    for (const auto &action : actions) {
        array.append(action.toJson());
    }
    return array;
}

} // namespace detail

QJsonObject GestureInfo::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("pattern"), pellum::patternToJson(pattern)},
        {QStringLiteral("actions"), detail::actionsToJson(actions)},
        {QStringLiteral("scope"), scope.toJson()},
    };
}

GestureInfo GestureInfo::fromJson(const QJsonValue &value, const QString &codingPath) {
    const auto object = json::requireObject(value, codingPath);
    GestureInfo gesture;
    const auto idText = json::requireString(object, QStringLiteral("id"), codingPath);
    gesture.id = QUuid::fromString(idText);
    // QUuid gives a null id for text it cannot parse, which also means that the all-zero UUID is
    // refused. The length check turns away the form with braces, which QUuid would accept: that
    // one has 38 characters.
    if (gesture.id.isNull() || idText.size() != 36) {
        throw DecodingError::dataCorrupted(json::childPath(codingPath, QStringLiteral("id")),
                                           QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    }
    gesture.name = json::requireString(object, QStringLiteral("name"), codingPath);
    // The key is looked up first, so an absent or null pattern is reported before pellum sees it.
    gesture.pattern = detail::patternFromJson(
        json::requireKey(object, QStringLiteral("pattern"), codingPath, QStringLiteral("an array")),
        json::childPath(codingPath, QStringLiteral("pattern")));
    gesture.actions = detail::actionsFromJson(
        json::requireKey(object, QStringLiteral("actions"), codingPath, QStringLiteral("an array")),
        json::childPath(codingPath, QStringLiteral("actions")));
    gesture.scope = GestureScope::fromJson(
        json::requireKey(object, QStringLiteral("scope"), codingPath, QStringLiteral("an object")),
        json::childPath(codingPath, QStringLiteral("scope")));
    return gesture;
}

} // namespace sorvel

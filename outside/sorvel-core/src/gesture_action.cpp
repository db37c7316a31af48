/*
 * Converts a gesture's action to and from JSON, and describes and hashes it. An action is either a
 * core one or a custom identifier: the code asks coreAction() first and takes null to mean that a
 * custom one is held. In JSON the choice is the object's key, with the content one level down
 * under "_0", as in {"custom":{"_0":"abc"}}. Decoding errors of the core action's own reader are
 * rethrown as DecodingError, so callers meet one type.
 */
#include "sorvel/core/gesture_action.h"

#include "sorvel/core/gesture_action_validation.h"

#include "json_reading.h"
#include "tavlo/json_coding.h"

namespace sorvel {

namespace {
const QString coreKey = QStringLiteral("core");
const QString customKey = QStringLiteral("custom");
const QString payloadKey = QStringLiteral("_0");

DecodingError::Kind kindOf(tavlo::JsonDecodingError::Kind kind) {
    switch (kind) {
    case tavlo::JsonDecodingError::Kind::typeMismatch:
        return DecodingError::Kind::typeMismatch;
    case tavlo::JsonDecodingError::Kind::keyNotFound:
        return DecodingError::Kind::keyNotFound;
    case tavlo::JsonDecodingError::Kind::valueNotFound:
        return DecodingError::Kind::valueNotFound;
    case tavlo::JsonDecodingError::Kind::dataCorrupted:
        return DecodingError::Kind::dataCorrupted;
    }
    return DecodingError::Kind::dataCorrupted;
}
} // namespace

std::optional<QString> GestureAction::customIdentifier() const {
    if (const auto *custom = std::get_if<Custom>(&m_value)) {
        return custom->identifier;
    }
    return std::nullopt;
}

// A core action is named by its kind alone; its payload stays out of the text.
QString GestureAction::description() const {
    if (const auto *action = coreAction()) {
        return QStringLiteral("core(%1)").arg(ordane::rawValue(action->kind()));
    }
    // An identifier from a file or the clipboard is outside text: only the ones this program defines are named.
    const auto &identifier = std::get<Custom>(m_value).identifier;
    return QStringLiteral("custom(%1)")
        .arg(isKnownCustomActionIdentifier(identifier) ? identifier : QStringLiteral("unknown"));
}

QJsonObject GestureAction::toJson() const {
    if (const auto *action = coreAction()) {
        return QJsonObject{{coreKey, QJsonObject{{payloadKey, action->toJson()}}}};
    }
    return QJsonObject{{customKey, QJsonObject{{payloadKey, std::get<Custom>(m_value).identifier}}}};
}

GestureAction GestureAction::fromJson(const QJsonValue &value, const QString &codingPath) {
    const auto object = json::requireObject(value, codingPath);
    const bool hasCore = object.contains(coreKey);
    const bool hasCustom = object.contains(customKey);
    // Equal flags mean both keys or neither, and in both cases there is no single choice to read.
    if (hasCore == hasCustom) {
        throw DecodingError::typeMismatch(codingPath,
                                          QStringLiteral("one key (Invalid number of keys found, expected one.)"));
    }
    if (hasCustom) {
        const auto path = json::childPath(codingPath, customKey);
        const auto payload = json::requireObject(object.value(customKey), path);
        return custom(json::requireString(payload, payloadKey, path));
    }
    const auto path = json::childPath(codingPath, coreKey);
    const auto payload = json::requireObject(object.value(coreKey), path);
    const auto actionValue = json::requireKey(payload, payloadKey, path, QStringLiteral("an action"));
    try {
        return core(tavlo::fromJson<ordane::Action>(actionValue));
    } catch (const tavlo::JsonDecodingError &error) {
        // The inner reader counts its path from the action value, so the path down to "_0" has to
        // go in front: an inner path of "a" and "b" adds ".a.b" after it.
        auto where = json::childPath(path, payloadKey);
        if (!error.codingPath().isEmpty()) {
            where += QLatin1Char('.') + error.codingPath().join(QLatin1Char('.'));
        }
        throw DecodingError(kindOf(error.kind()), where, error.description());
    }
}

size_t qHash(const GestureAction &action, size_t seed) {
    if (const auto *core = action.coreAction()) {
        return ordane::qHash(*core, seed);
    }
    // The changed seed starts custom identifiers from another point than core actions. The
    // optional holds a value here, since an action that is not core is custom.
    return ::qHash(*action.customIdentifier(), seed ^ 0x5bd1e995u);
}

} // namespace sorvel

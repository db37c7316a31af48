/*
 * Wraps an action with a schema version, turns the pair into JSON bytes and reads it back.
 * Decoding parses the bytes, reads the version and then the action, and passes the action through
 * the migration registered for that version, if there is one. A migration receives an Action that
 * is already decoded, so it cannot help with JSON that the action reader rejects.
 */
#include "ordane/action_codec.h"

#include <cmath>

namespace ordane {

const QList<ActionSchemaVersion> &allActionSchemaVersions() {
    static const QList<ActionSchemaVersion> versions{ActionSchemaVersion::v1};
    return versions;
}

// A new version needs a branch here as well as an entry in the list above, since a number without
// a branch makes decoding fail.
std::optional<ActionSchemaVersion> actionSchemaVersionFromRaw(qint64 raw) {
    if (raw == 1) {
        return ActionSchemaVersion::v1;
    }
    return std::nullopt;
}

QJsonObject ActionEnvelope::toJson() const {
    // The enumerator's number is what gets stored, so v1 has to stay equal to the 1 accepted
    // above.
    return {{QStringLiteral("version"), static_cast<int>(version)}, {QStringLiteral("action"), action.toJson()}};
}

namespace ActionCodec {

QByteArray encode(const Action &action, ActionSchemaVersion version, QJsonDocument::JsonFormat format) {
    return QJsonDocument(ActionEnvelope{version, action}.toJson()).toJson(format);
}

Action decode(const QByteArray &data, const Migrations &migrations) {
    const auto envelope = tavlo::fromJson<ActionEnvelope>(tavlo::json::parse(data));
    const auto migration = migrations.constFind(envelope.version);
    // An entry may hold an empty function, which is treated like having no entry.
    if (migration != migrations.constEnd() && *migration) {
        return (*migration)(envelope.action);
    }
    return envelope.action;
}

} // namespace ActionCodec

} // namespace ordane

namespace tavlo {

template <>
ordane::ActionSchemaVersion fromJson<ordane::ActionSchemaVersion>(const QJsonValue &value,
                                                                  const json::CodingPath &path) {
    if (!value.isDouble() && !value.isNull()) {
        json::throwTypeMismatch(path, QStringLiteral("a number"), value);
    }
    const double number = json::readDouble(value, path);
    // JSON numbers arrive as doubles: 1.0 is accepted, while 1.5 is refused instead of being cut
    // down to 1. The size test has to come before the cast, because converting a double that
    // qint64 cannot hold, such as 1e300, is undefined.
    const auto version = number == std::trunc(number) && std::abs(number) < 9.0e15
                             ? ordane::actionSchemaVersionFromRaw(static_cast<qint64>(number))
                             : std::nullopt;
    if (!version) {
        json::throwDataCorrupted(
            path, QStringLiteral("Cannot initialize ActionSchemaVersion from invalid Int value %1").arg(number));
    }
    return *version;
}

template <>
ordane::ActionEnvelope fromJson<ordane::ActionEnvelope>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader reader(value, path);
    const auto version = reader.decode<ordane::ActionSchemaVersion>(QStringLiteral("version"));
    auto action = reader.decode<ordane::Action>(QStringLiteral("action"));
    return {version, std::move(action)};
}

} // namespace tavlo

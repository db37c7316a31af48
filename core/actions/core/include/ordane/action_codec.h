#pragma once

#include "ordane/action.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>

#include <functional>

namespace ordane {

// The schema version of the action vocabulary; written as the bare number.
enum class ActionSchemaVersion { v1 = 1 };

const QList<ActionSchemaVersion> &allActionSchemaVersions();
std::optional<ActionSchemaVersion> actionSchemaVersionFromRaw(qint64 raw);

inline size_t qHash(ActionSchemaVersion version, size_t seed = 0) {
    return ::qHash(static_cast<int>(version), seed);
}

// One action with the schema version it was written in: {"version": 1, "action": {...}}.
struct ActionEnvelope {
    ActionSchemaVersion version = ActionSchemaVersion::v1;
    Action action;

    QJsonObject toJson() const;

    friend bool operator==(const ActionEnvelope &, const ActionEnvelope &) = default;
};

class ActionCodecError : public std::exception {
public:
    enum class Kind { unsupportedVersion };

    explicit ActionCodecError(ActionSchemaVersion version) : m_version(version) {}
    Kind kind() const { return Kind::unsupportedVersion; }
    ActionSchemaVersion version() const { return m_version; }
    const char *what() const noexcept override { return "unsupported action schema version"; }

    friend bool operator==(const ActionCodecError &left, const ActionCodecError &right) {
        return left.m_version == right.m_version;
    }

private:
    ActionSchemaVersion m_version;
};

// Writes and reads one action inside its versioned envelope.
namespace ActionCodec {

// A conversion applied to an action read from an envelope of the version it is registered for. Conversions may
// run on any thread.
using Migration = std::function<Action(const Action &)>;
using Migrations = QHash<ActionSchemaVersion, Migration>;

// Throws tavlo::JsonEncodingError for a value JSON cannot hold (a window request with an infinite inset).
QByteArray encode(const Action &action, ActionSchemaVersion version, QJsonDocument::JsonFormat format);

// Throws tavlo::JsonDecodingError when the bytes are no JSON, the envelope is incomplete, the version is not
// known or the action is malformed. At most one migration runs: the one registered for the stored version.
Action decode(const QByteArray &data, const Migrations &migrations);

} // namespace ActionCodec

} // namespace ordane

namespace tavlo {
template <>
ordane::ActionEnvelope fromJson<ordane::ActionEnvelope>(const QJsonValue &value, const json::CodingPath &path);
template <>
ordane::ActionSchemaVersion fromJson<ordane::ActionSchemaVersion>(const QJsonValue &value,
                                                                  const json::CodingPath &path);
} // namespace tavlo

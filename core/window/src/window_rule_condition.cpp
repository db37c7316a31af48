/*
 * Defines the text names of the fields a rule condition can test, and reads and writes conditions
 * as JSON. One table serves both directions: a field is an index into it, and a name is searched
 * for in it. A condition keeps its value as text, which the rule engine interprets according to
 * the field.
 */
#include "tavlo/window_rule_condition.h"

#include "text_matching.h"

#include <array>

namespace tavlo {

namespace {
// The order must follow the WindowRuleField enum, so that minimized, for example, is entry 12.
// Raising the size without adding a name would leave a null pointer at the end.
const std::array<const char16_t *, 23> fieldNames = {
    u"appBundleIdentifier",
    u"appBundleIdentifierContains",
    u"appBundleIdentifierBeginsWith",
    u"appBundleIdentifierEndsWith",
    u"appName",
    u"appNameContains",
    u"appNameBeginsWith",
    u"appNameEndsWith",
    u"titleContains",
    u"titleEquals",
    u"titleBeginsWith",
    u"titleEndsWith",
    u"minimized",
    u"fullscreen",
    u"width",
    u"height",
    u"minX",
    u"minY",
    u"maxX",
    u"maxY",
    u"area",
    u"screenIndex",
    u"screenCount",
};
} // namespace

// An enum value beyond the table makes at() throw std::out_of_range.
QString rawValue(WindowRuleField field) {
    return QString::fromUtf16(fieldNames.at(static_cast<std::size_t>(field)));
}

// The comparison is exact and case-sensitive, so Width is not recognised as width.
std::optional<WindowRuleField> windowRuleFieldFromRawValue(const QString &text) {
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
        if (text == QStringView(fieldNames.at(i))) {
            return static_cast<WindowRuleField>(i);
        }
    }
    return std::nullopt;
}

QList<WindowRuleField> allWindowRuleFields() {
    QList<WindowRuleField> fields;
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
        fields.append(static_cast<WindowRuleField>(i));
    }
    return fields;
}

// Hashes the name instead of the number, so equal fields get equal hashes for the same seed.
size_t qHash(WindowRuleField field, size_t seed) {
    return ::qHash(rawValue(field), seed);
}

QJsonObject WindowRuleCondition::toJson() const {
    return {
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("field"), rawValue(field)},
        {QStringLiteral("value"), value},
    };
}

// The id takes part, so two conditions with the same field and value but different ids are
// unequal.
bool operator==(const WindowRuleCondition &a, const WindowRuleCondition &b) {
    return a.id == b.id && a.field == b.field && text::canonicallyEqual(a.value, b.value);
}

template <> WindowRuleField fromJson<WindowRuleField>(const QJsonValue &value, const json::CodingPath &path) {
    const QString text = json::readString(value, path);
    const auto field = windowRuleFieldFromRawValue(text);
    if (!field) {
        // This call has to leave by throwing, because the line after the check dereferences field.
        json::throwDataCorrupted(
            path, QStringLiteral("Cannot initialize WindowRuleField from invalid String value %1").arg(text));
    }
    return *field;
}

template <> WindowRuleCondition fromJson<WindowRuleCondition>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    WindowRuleCondition condition;
    condition.id = json::readUuid(object.require(QStringLiteral("id")), object.pathOf(QStringLiteral("id")));
    condition.field = object.decode<WindowRuleField>(QStringLiteral("field"));
    condition.value = json::readString(object.require(QStringLiteral("value")), object.pathOf(QStringLiteral("value")));
    return condition;
}

} // namespace tavlo

#pragma once

#include "tavlo/json_coding.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlo {

// What a rule condition looks at. The raw text of each field is its name.
enum class WindowRuleField {
    appBundleIdentifier,
    appBundleIdentifierContains,
    appBundleIdentifierBeginsWith,
    appBundleIdentifierEndsWith,
    appName,
    appNameContains,
    appNameBeginsWith,
    appNameEndsWith,
    titleContains,
    titleEquals,
    titleBeginsWith,
    titleEndsWith,
    minimized,
    fullscreen,
    width,
    height,
    minX,
    minY,
    maxX,
    maxY,
    area,
    screenIndex,
    screenCount,
};

QString rawValue(WindowRuleField field);
// Exact, case-sensitive match of a raw text; none for anything else.
std::optional<WindowRuleField> windowRuleFieldFromRawValue(const QString &rawValue);
// All 23 fields in declaration order.
QList<WindowRuleField> allWindowRuleFields();
size_t qHash(WindowRuleField field, size_t seed = 0);

// One condition: a field and the text it is compared with (also for booleans and numbers; the rule engine reads
// the text).
struct WindowRuleCondition {
    QUuid id;
    WindowRuleField field = WindowRuleField::appBundleIdentifier;
    QString value;

    QJsonObject toJson() const;
};

bool operator==(const WindowRuleCondition &a, const WindowRuleCondition &b);

template <> WindowRuleField fromJson<WindowRuleField>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowRuleCondition fromJson<WindowRuleCondition>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo

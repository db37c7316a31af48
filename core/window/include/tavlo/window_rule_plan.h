#pragma once

#include "tavlo/json_coding.h"
#include "tavlo/window_rule_action.h"
#include "tavlo/window_rule_condition.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tavlo {

// Whether all conditions or any one of them must hold.
enum class WindowRuleLogic { all, any };

QString rawValue(WindowRuleLogic logic);
std::optional<WindowRuleLogic> windowRuleLogicFromRawValue(const QString &rawValue);
size_t qHash(WindowRuleLogic logic, size_t seed = 0);

struct WindowRulePredicate {
    WindowRuleLogic logic = WindowRuleLogic::all;
    QList<WindowRuleCondition> conditions;

    QJsonObject toJson() const;
    friend bool operator==(const WindowRulePredicate &, const WindowRulePredicate &) = default;
};

// One action with a delay in seconds (stored unchanged, never validated).
struct WindowRuleStep {
    QUuid id;
    WindowRuleAction action;
    double delay = 0;

    QJsonObject toJson() const;
    friend bool operator==(const WindowRuleStep &, const WindowRuleStep &) = default;
};

struct WindowRulePlan {
    QList<WindowRuleStep> steps;

    // One step with a new random id, the action and no delay.
    static WindowRulePlan single(const WindowRuleAction &action);

    QJsonObject toJson() const;
    friend bool operator==(const WindowRulePlan &, const WindowRulePlan &) = default;
};

template <> WindowRuleLogic fromJson<WindowRuleLogic>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowRulePredicate fromJson<WindowRulePredicate>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowRuleStep fromJson<WindowRuleStep>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowRulePlan fromJson<WindowRulePlan>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo

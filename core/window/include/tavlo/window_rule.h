#pragma once

#include "tavlo/json_coding.h"
#include "tavlo/window_rule_plan.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlo {

// The occasion a rule belongs to: a name its owner chooses.
class WindowRuleTrigger {
public:
    static WindowRuleTrigger custom(const QString &name);

    WindowRuleTrigger() = default;
    const QString &name() const { return m_name; }

    QJsonObject toJson() const;

private:
    QString m_name;
};

bool operator==(const WindowRuleTrigger &a, const WindowRuleTrigger &b);

// For this occasion, when the desktop looks like the predicate says, run the plan's steps on the focused window.
// Immutable: a changed rule is a new value with the same id.
class WindowRule {
public:
    // Without a predicate the conditions make an `all` predicate; without a plan the action makes a one-step plan
    // (new step id, no delay). A given predicate or plan wins and the conditions or the action leave no trace.
    WindowRule(const QUuid &id, const QString &name, const WindowRuleTrigger &trigger,
               const QList<WindowRuleCondition> &conditions, const std::optional<WindowRulePredicate> &predicate,
               const WindowRuleAction &action, const std::optional<WindowRulePlan> &plan, bool isEnabled,
               qint64 priority);

    const QUuid &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const WindowRuleTrigger &trigger() const { return m_trigger; }
    const WindowRulePredicate &predicate() const { return m_predicate; }
    const WindowRulePlan &plan() const { return m_plan; }
    bool isEnabled() const { return m_isEnabled; }
    // Higher first.
    qint64 priority() const { return m_priority; }

    QJsonObject toJson() const;

private:
    QUuid m_id;
    QString m_name;
    WindowRuleTrigger m_trigger;
    WindowRulePredicate m_predicate;
    WindowRulePlan m_plan;
    bool m_isEnabled;
    qint64 m_priority;
};

bool operator==(const WindowRule &a, const WindowRule &b);

template <> WindowRuleTrigger fromJson<WindowRuleTrigger>(const QJsonValue &value, const json::CodingPath &path);
template <> WindowRule fromJson<WindowRule>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo

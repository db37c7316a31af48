/*
 * Builds window rules, compares them and converts them to and from JSON. A rule joins a trigger, a
 * predicate saying when it applies and a plan saying what to do. The constructor also takes a bare
 * condition list and a single action, which it wraps into a predicate and a plan, so later code
 * deals with one form only.
 */
#include "tavlo/window_rule.h"

#include "text_matching.h"

namespace tavlo {

WindowRuleTrigger WindowRuleTrigger::custom(const QString &name) {
    WindowRuleTrigger trigger;
    trigger.m_name = name;
    return trigger;
}

QJsonObject WindowRuleTrigger::toJson() const {
    return json::caseObject(QStringLiteral("custom"), {{QStringLiteral("_0"), m_name}});
}

// Names go through text::canonicallyEqual instead of QString's own comparison, as rule names do
// below.
bool operator==(const WindowRuleTrigger &a, const WindowRuleTrigger &b) {
    return text::canonicallyEqual(a.name(), b.name());
}

// A given predicate replaces the conditions, and a given plan replaces the action; the shorter
// forms count only when their counterpart is absent. Without a predicate all conditions must hold,
// so an empty list makes a rule that the engine matches in any context.
WindowRule::WindowRule(const QUuid &id, const QString &name, const WindowRuleTrigger &trigger,
                       const QList<WindowRuleCondition> &conditions,
                       const std::optional<WindowRulePredicate> &predicate, const WindowRuleAction &action,
                       const std::optional<WindowRulePlan> &plan, bool isEnabled, qint64 priority)
    : m_id(id), m_name(name), m_trigger(trigger),
      m_predicate(predicate ? *predicate : WindowRulePredicate{WindowRuleLogic::all, conditions}),
      m_plan(plan ? *plan : WindowRulePlan::single(action)), m_isEnabled(isEnabled), m_priority(priority) {}

// The keys must stay in step with those read by fromJson below, or saved rules no longer load.
QJsonObject WindowRule::toJson() const {
    return {
        {QStringLiteral("id"), json::uuidText(m_id)},    {QStringLiteral("name"), m_name},
        {QStringLiteral("trigger"), m_trigger.toJson()}, {QStringLiteral("predicate"), m_predicate.toJson()},
        {QStringLiteral("plan"), m_plan.toJson()},       {QStringLiteral("isEnabled"), m_isEnabled},
        {QStringLiteral("priority"), m_priority},
    };
}

bool operator==(const WindowRule &a, const WindowRule &b) {
    return a.id() == b.id() && text::canonicallyEqual(a.name(), b.name()) && a.trigger() == b.trigger() &&
           a.predicate() == b.predicate() && a.plan() == b.plan() && a.isEnabled() == b.isEnabled() &&
           a.priority() == b.priority();
}

template <> WindowRuleTrigger fromJson<WindowRuleTrigger>(const QJsonValue &value, const json::CodingPath &path) {
    const json::CaseReader found = json::readCase(value, path, {QStringLiteral("custom")});
    const QString key = QStringLiteral("_0");
    return WindowRuleTrigger::custom(json::readString(found.payload.require(key), found.payload.pathOf(key)));
}

template <> WindowRule fromJson<WindowRule>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    const QUuid id = json::readUuid(object.require(QStringLiteral("id")), object.pathOf(QStringLiteral("id")));
    const QString name =
        json::readString(object.require(QStringLiteral("name")), object.pathOf(QStringLiteral("name")));
    const auto trigger = object.decode<WindowRuleTrigger>(QStringLiteral("trigger"));
    const auto predicate = object.decode<WindowRulePredicate>(QStringLiteral("predicate"));
    const auto plan = object.decode<WindowRulePlan>(QStringLiteral("plan"));
    const bool isEnabled =
        json::readBool(object.require(QStringLiteral("isEnabled")), object.pathOf(QStringLiteral("isEnabled")));
    const qint64 priority =
        json::readInt64(object.require(QStringLiteral("priority")), object.pathOf(QStringLiteral("priority")));
    // The empty condition list and the minimize action only fill parameters. Predicate and plan
    // are both present here, so the constructor ignores the two.
    return WindowRule(id, name, trigger, {}, predicate, WindowRuleAction::minimizeFocused(), plan, isEnabled, priority);
}

} // namespace tavlo

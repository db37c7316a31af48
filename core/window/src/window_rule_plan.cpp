/*
 * Turns window rule plans and predicates into JSON and back. A plan holds a list of steps, while a
 * predicate holds conditions and the logic that joins them. Each toJson writes the same keys that
 * the matching fromJson requires, so a key must change on both sides together. Reading hands the
 * coding path down from object to field, which lets an error in a nested value tell where it sits.
 */
#include "tavlo/window_rule_plan.h"

namespace tavlo {

// Every value other than all is written as "any", so a further enumerator needs its own text here
// and in windowRuleLogicFromRawValue.
QString rawValue(WindowRuleLogic logic) {
    return logic == WindowRuleLogic::all ? QStringLiteral("all") : QStringLiteral("any");
}

// The match is exact and case-sensitive: "All" gives nullopt, which fromJson reports as corrupted
// data.
std::optional<WindowRuleLogic> windowRuleLogicFromRawValue(const QString &text) {
    if (text == u"all") {
        return WindowRuleLogic::all;
    }
    if (text == u"any") {
        return WindowRuleLogic::any;
    }
    return std::nullopt;
}

// Hashes the text and not the enumerator's number, so the order of the enumerators has no
// influence on the hash.
size_t qHash(WindowRuleLogic logic, size_t seed) {
    return ::qHash(rawValue(logic), seed);
}

QJsonObject WindowRulePredicate::toJson() const {
    return {
        {QStringLiteral("logic"), rawValue(logic)},
        {QStringLiteral("conditions"),
         json::array(conditions, [](const WindowRuleCondition &condition) { return condition.toJson(); })},
    };
}

QJsonObject WindowRuleStep::toJson() const {
    // The path given to json::number starts at this step: it holds "delay" alone, without the
    // step's place in the plan.
    return {
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("action"), action.toJson()},
        {QStringLiteral("delay"), json::number(delay, {QStringLiteral("delay")})},
    };
}

// The step gets a new random id on each call, so two plans made from the same action still differ
// in their step ids.
WindowRulePlan WindowRulePlan::single(const WindowRuleAction &action) {
    return WindowRulePlan{{WindowRuleStep{QUuid::createUuid(), action, 0}}};
}

QJsonObject WindowRulePlan::toJson() const {
    return {{QStringLiteral("steps"), json::array(steps, [](const WindowRuleStep &step) { return step.toJson(); })}};
}

template <> WindowRuleLogic fromJson<WindowRuleLogic>(const QJsonValue &value, const json::CodingPath &path) {
    const QString text = json::readString(value, path);
    const auto logic = windowRuleLogicFromRawValue(text);
    if (!logic) {
        // This call must not return, because the optional is dereferenced right after it.
        json::throwDataCorrupted(
            path, QStringLiteral("Cannot initialize WindowRuleLogic from invalid String value %1").arg(text));
    }
    return *logic;
}

template <> WindowRulePredicate fromJson<WindowRulePredicate>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    WindowRulePredicate predicate;
    predicate.logic = object.decode<WindowRuleLogic>(QStringLiteral("logic"));
    predicate.conditions = json::readArray<WindowRuleCondition>(object.require(QStringLiteral("conditions")),
                                                                object.pathOf(QStringLiteral("conditions")));
    return predicate;
}

template <> WindowRuleStep fromJson<WindowRuleStep>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    WindowRuleStep step;
    step.id = json::readUuid(object.require(QStringLiteral("id")), object.pathOf(QStringLiteral("id")));
    step.action = object.decode<WindowRuleAction>(QStringLiteral("action"));
    step.delay = json::readDouble(object.require(QStringLiteral("delay")), object.pathOf(QStringLiteral("delay")));
    return step;
}

template <> WindowRulePlan fromJson<WindowRulePlan>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    return WindowRulePlan{json::readArray<WindowRuleStep>(object.require(QStringLiteral("steps")),
                                                          object.pathOf(QStringLiteral("steps")))};
}

} // namespace tavlo

/*
 * Covers how a rule is put together and how it and its parts are read from and written to JSON.
 * Constructing a rule fills in a predicate and a plan when they are not given, whereas decoding
 * demands its keys and throws with the path to the one at fault. The failure helper turns that
 * exception into a value to inspect, and everyAction supplies samples for the round trips.
 * Generated step ids take part in equality, so two rules built from the same arguments can differ.
 */
#include "tavlo/window_rule.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

QJsonValue parsed(const char *text) {
    return json::parse(QByteArray(text));
}

// T has to be named by the caller, as the text can't determine it. If decoding succeeds, the test
// is marked as failed and a dummy error is returned so that the caller can go on.
template <class T> JsonDecodingError failure(const char *text) {
    try {
        fromJson<T>(parsed(text));
    } catch (const JsonDecodingError &error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << text;
    return JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, {}, {});
}

// Draws a new id on each call, so a test that compares conditions has to keep the returned object.
WindowRuleCondition condition(WindowRuleField field, const QString &value) {
    return {QUuid::createUuid(), field, value};
}

WindowLayout sampleLayout() {
    return WindowLayout{QStringLiteral("Desk"),
                        {WindowLayoutItem{WindowTarget::id(3), WindowPlacement::rightHalf(),
                                          WindowScreenRef::screenIndex(1), WindowScreenBounds::full, 4}}};
}

// The round-trip test walks this list, so an action kind is covered there once it has an entry
// here.
QList<WindowRuleAction> everyAction() {
    return {WindowRuleAction::applyPlacement(WindowPlacement::grid(3, 2, 1, 0, 1, 1), WindowScreenRef::focused(),
                                             WindowScreenBounds::visible, 8),
            WindowRuleAction::moveToScreen(WindowScreenCycle::previous, true),
            WindowRuleAction::applyLayout(sampleLayout()),
            WindowRuleAction::minimizeFocused(),
            WindowRuleAction::restoreFocused(),
            WindowRuleAction::toggleFocusedFullscreen(),
            WindowRuleAction::setFocusedFullscreen(false)};
}

} // namespace

TEST(WindowRule, DefaultsPredicateAndPlanFromConditionsAndAction) {
    const auto c1 = condition(WindowRuleField::appName, QStringLiteral("Files"));
    const auto c2 = condition(WindowRuleField::width, QStringLiteral(">800"));
    const WindowRule made(QUuid::createUuid(), QStringLiteral("r"), WindowRuleTrigger::custom(QStringLiteral("open")),
                          {c1, c2}, std::nullopt, WindowRuleAction::minimizeFocused(), std::nullopt, true, 0);
    // With no predicate given, the conditions are joined with all in the order passed; with no
    // plan, the action becomes a single step without delay.
    EXPECT_EQ(made.predicate(), (WindowRulePredicate{WindowRuleLogic::all, {c1, c2}}));
    ASSERT_EQ(made.plan().steps.size(), 1);
    EXPECT_EQ(made.plan().steps[0].action, WindowRuleAction::minimizeFocused());
    EXPECT_EQ(made.plan().steps[0].delay, 0);

    const WindowRulePredicate any{WindowRuleLogic::any, {c1}};
    const WindowRulePlan plan{{WindowRuleStep{QUuid::createUuid(), WindowRuleAction::restoreFocused(), 2}}};
    // Both sources are passed with differing content: the given predicate beats the condition
    // list, and the given plan beats the action.
    const WindowRule given(made.id(), QStringLiteral("r"), made.trigger(), {c1, c2}, any,
                           WindowRuleAction::minimizeFocused(), plan, true, 0);
    EXPECT_EQ(given.predicate(), any);
    EXPECT_EQ(given.plan(), plan);

    // Made twice from the same arguments: the generated step ids differ.
    const WindowRule again(made.id(), made.name(), made.trigger(), {c1, c2}, std::nullopt,
                           WindowRuleAction::minimizeFocused(), std::nullopt, true, 0);
    EXPECT_NE(made, again);
    // Decoding takes the step id from the JSON instead of generating one, so reading the same text
    // twice gives equal rules.
    EXPECT_EQ(fromJson<WindowRule>(made.toJson()), fromJson<WindowRule>(made.toJson()));
    EXPECT_NE(WindowRulePlan::single(WindowRuleAction::restoreFocused()),
              WindowRulePlan::single(WindowRuleAction::restoreFocused()));
}

TEST(WindowRule, EncodesAndDecodesEveryAction) {
    QList<WindowRuleStep> steps;
    for (const auto &action : everyAction()) {
        EXPECT_EQ(fromJson<WindowRuleAction>(action.toJson()), action)
            << qPrintable(WindowRuleAction::caseName(action.kind()));
        // A negative delay, like the negative priority below, has to come back unchanged.
        steps.append(WindowRuleStep{QUuid::createUuid(), action, -1});
    }
    const WindowRule rule(
        QUuid::createUuid(), QStringLiteral("Everything"), WindowRuleTrigger::custom(QStringLiteral("login")), {},
        WindowRulePredicate{WindowRuleLogic::any, {condition(WindowRuleField::titleContains, QStringLiteral("x"))}},
        WindowRuleAction::minimizeFocused(), WindowRulePlan{steps}, false, -7);
    EXPECT_EQ(fromJson<WindowRule>(rule.toJson()), rule);
    // The bytes can be compared because QJsonObject keeps its keys sorted: _0 comes before bounds,
    // inset and screen whatever the order of insertion.
    EXPECT_EQ(
        QJsonDocument(WindowRuleAction::applyPlacement(WindowPlacement::leftHalf(), WindowScreenRef::main(),
                                                       WindowScreenBounds::full, 0)
                          .toJson())
            .toJson(QJsonDocument::Compact),
        QByteArray(R"({"applyPlacement":{"_0":{"leftHalf":{}},"bounds":{"full":{}},"inset":0,"screen":{"main":{}}}})"));
}

TEST(WindowRule, FieldsReadOnlyTheirExactRawText) {
    // Fixing the count keeps the loop below from passing on a list that has lost an entry.
    EXPECT_EQ(allWindowRuleFields().size(), 23);
    for (const auto field : allWindowRuleFields()) {
        EXPECT_EQ(windowRuleFieldFromRawValue(rawValue(field)), field);
    }
    EXPECT_EQ(windowRuleFieldFromRawValue(QStringLiteral("appName")), WindowRuleField::appName);
    // Case matters and spaces are not trimmed. In JSON, an unknown field name is reported as
    // corrupt data, not as a missing key or a wrong type.
    EXPECT_FALSE(windowRuleFieldFromRawValue(QStringLiteral("AppName")));
    EXPECT_FALSE(windowRuleFieldFromRawValue(QStringLiteral(" appName")));
    const auto error = failure<WindowRuleCondition>(
        R"({"id": "6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B", "field": "appname", "value": ""})");
    EXPECT_EQ(error.kind(), JsonDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.codingPath(), QStringList{QStringLiteral("field")});
    EXPECT_EQ(failure<WindowRuleCondition>(R"({"id": "nope", "field": "appName", "value": ""})").kind(),
              JsonDecodingError::Kind::dataCorrupted);
}

TEST(WindowRule, TriggersAndActionsNeedExactlyOneCaseKey) {
    EXPECT_EQ(fromJson<WindowRuleTrigger>(parsed(R"({"custom": {"_0": "x"}, "note": 1})")),
              WindowRuleTrigger::custom(QStringLiteral("x")));
    EXPECT_EQ(failure<WindowRuleTrigger>("{}").description(),
              QStringLiteral("Invalid number of keys found, expected one."));
    EXPECT_EQ(failure<WindowRuleTrigger>(R"({"custom": {}})").kind(), JsonDecodingError::Kind::keyNotFound);

    // The content of a case without values is ignored, but it still has to be an object: true in
    // its place is a type mismatch.
    EXPECT_EQ(fromJson<WindowRuleAction>(parsed(R"({"minimizeFocused": {"_0": 1}})")),
              WindowRuleAction::minimizeFocused());
    EXPECT_EQ(failure<WindowRuleAction>(R"({"setFocusedFullscreen": {}})").kind(),
              JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(failure<WindowRuleAction>(R"({"minimizeFocused": {}, "restoreFocused": {}})").description(),
              QStringLiteral("Invalid number of keys found, expected one."));
    EXPECT_EQ(failure<WindowRuleAction>(R"({"minimizeFocused": true})").kind(), JsonDecodingError::Kind::typeMismatch);
}

TEST(WindowRule, RuleKeysAreAllRequiredInOrder) {
    const char *withoutPriority = R"({"id": "6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B", "name": "n",
        "trigger": {"custom": {"_0": "t"}}, "predicate": {"logic": "all", "conditions": []},
        "plan": {"steps": []}, "isEnabled": true})";
    const auto missing = failure<WindowRule>(withoutPriority);
    EXPECT_EQ(missing.kind(), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.codingPath(), QStringList{QStringLiteral("priority")});
    // name has the wrong type as well, but id is read first and its absence ends decoding.
    EXPECT_EQ(failure<WindowRule>(R"({"name": 1})").codingPath(), QStringList{QStringLiteral("id")});
    const char *fractionalPriority = R"({"id": "6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B", "name": "n",
        "trigger": {"custom": {"_0": "t"}}, "predicate": {"logic": "all", "conditions": []},
        "plan": {"steps": []}, "isEnabled": "yes", "priority": 1.5})";
    // isEnabled and priority are both wrong here. The path names isEnabled, so it is read before
    // priority and the first error ends decoding.
    EXPECT_EQ(failure<WindowRule>(fractionalPriority).codingPath(), QStringList{QStringLiteral("isEnabled")});
}

TEST(WindowRulePlan, PredicatesAndPlansReadStrictly) {
    EXPECT_TRUE(fromJson<WindowRulePlan>(parsed(R"({"steps": []})")).steps.isEmpty());
    EXPECT_EQ(QJsonDocument(WindowRulePlan{}.toJson()).toJson(QJsonDocument::Compact), QByteArray(R"({"steps":[]})"));
    EXPECT_EQ(failure<WindowRulePlan>("{}").kind(), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(fromJson<WindowRulePredicate>(parsed(R"({"logic": "any", "conditions": []})")),
              (WindowRulePredicate{WindowRuleLogic::any, {}}));
    // Logic names are case-sensitive too: ALL is rejected rather than taken for all.
    EXPECT_EQ(failure<WindowRulePredicate>(R"({"logic": "ALL", "conditions": []})").kind(),
              JsonDecodingError::Kind::dataCorrupted);
    const auto step = fromJson<WindowRuleStep>(
        parsed(R"({"id": "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b", "action": {"restoreFocused": {}}, "delay": 2})"));
    EXPECT_EQ(step.delay, 2.0);
    const auto badElement = failure<WindowRulePlan>(R"({"steps": [{"id": "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b",
        "action": {"restoreFocused": {}}, "delay": "2"}]})");
    // The path leads through the array: an element appears as Index followed by its position,
    // counted from 0.
    EXPECT_EQ(badElement.codingPath(),
              (QStringList{QStringLiteral("steps"), QStringLiteral("Index 0"), QStringLiteral("delay")}));
    const WindowRuleStep a{QUuid::createUuid(), WindowRuleAction::restoreFocused(), 0};
    const WindowRuleStep b{QUuid::createUuid(), WindowRuleAction::minimizeFocused(), -0.0};
    // The order of steps is part of a plan's value, while a delay of -0.0 equals 0, as with plain
    // doubles.
    EXPECT_NE((WindowRulePlan{{a, b}}), (WindowRulePlan{{b, a}}));
    EXPECT_EQ((WindowRuleStep{a.id, a.action, -0.0}), a);
}

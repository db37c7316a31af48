/*
 * Tests how rule conditions are evaluated, how predicates join them and how matching rules are
 * ranked. A sample context supplies a focused window, its state and two screens; holds wraps a
 * field and a text into a condition and asks the engine about it. The table works on that context
 * as it is, while later tests edit a copy to reach missing sources, screen borders and negative
 * sizes. The predicate and ranking tests use conditions on the screen count, which is 2 in the
 * sample, so the value alone tells whether a condition holds.
 */
#include "tavlo/window_rule_engine.h"

#include <gtest/gtest.h>

using namespace tavlo;
using Field = WindowRuleField;

namespace {

// The bounds yield the derived numbers in the table: maxX 100 + 800 = 900, maxY 50 + 600 = 650,
// area 800 * 600 = 480000. The right screen is listed first, so an index taken from list order
// would give wrong answers.
WindowRuleContext context() {
    WindowRuleContext result;
    result.frontmostApplication =
        WindowFrontmostApplicationInfo{42, QStringLiteral("org.mozilla.firefox"), QStringLiteral("Café Browser")};
    result.focusedSnapshot = WindowSnapshot{42,
                                            7u,
                                            QStringLiteral("firefox"),
                                            QStringLiteral("org.mozilla.firefox"),
                                            QStringLiteral("Résumé — Mozilla Firefox"),
                                            Rect(100, 50, 800, 600),
                                            0};
    // The two flags differ, so reading one in place of the other shows up in the table.
    result.focusedState = WindowFocusedState{true, false};
    result.screens = {WindowScreen{1, Rect(1280, 0, 1280, 1024), Rect(1280, 0, 1280, 1000), false},
                      WindowScreen{2, Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000), true}};
    return result;
}

struct ConditionCase {
    Field field;
    const char16_t *value;
    bool expected;
};

class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

// The default argument is evaluated at each call, so changes a test makes to its own context never
// leak into another call.
bool holds(Field field, const QString &value, const WindowRuleContext &ctx = context()) {
    return WindowRuleEngine().conditionMatches(WindowRuleCondition{QUuid::createUuid(), field, value}, ctx);
}

} // namespace

TEST_P(ConditionTable, AgainstTheSampleContext) {
    const auto &[field, value, expected] = GetParam();
    // The generated test names carry an index and not the case, so the message adds field and
    // value.
    EXPECT_EQ(holds(field, QString::fromUtf16(value)), expected)
        << qPrintable(rawValue(field)) << " " << qPrintable(QString::fromUtf16(value));
}

// Exact matching still treats e followed by U+0301 as é, so the decomposed name equals the sample.
// An empty text does not count as contained. Numbers allow spaces around an operator but no line
// break; 8e2 and 0x320 both read as 800, and leftovers as in 800px spoil the number. The screen
// index is stricter: a plus sign is fine, but a leading space, an empty text or an overflowing
// number is not. Fullscreen with No holds because the sample window is not fullscreen.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTable,
    ::testing::Values(
        // Whole-text application fields are exact.
        ConditionCase{Field::appBundleIdentifier, u"org.mozilla.firefox", true},
        ConditionCase{Field::appBundleIdentifier, u"org.Mozilla.firefox", false},
        ConditionCase{Field::appBundleIdentifierContains, u"MOZILLA", true},
        ConditionCase{Field::appBundleIdentifierContains, u"", false},
        ConditionCase{Field::appBundleIdentifierBeginsWith, u"ORG.moz", true},
        ConditionCase{Field::appBundleIdentifierEndsWith, u"Firefox", true},
        ConditionCase{Field::appBundleIdentifierEndsWith, u"mozilla", false},
        ConditionCase{Field::appName, u"Cafe\u0301 Browser", true},
        ConditionCase{Field::appName, u"café browser", false},
        // Containment ignores case but not diacritics; the anchored tests ignore both.
        ConditionCase{Field::appNameContains, u"CAFÉ", true}, ConditionCase{Field::appNameContains, u"cafe", false},
        ConditionCase{Field::appNameBeginsWith, u"cafe", true}, ConditionCase{Field::appNameEndsWith, u"BROWSER", true},
        ConditionCase{Field::titleContains, u"résumé", true},
        ConditionCase{Field::titleEquals, u"resume — mozilla firefox", true},
        ConditionCase{Field::titleEquals, u"resume", false}, ConditionCase{Field::titleBeginsWith, u"RESUME", true},
        ConditionCase{Field::titleEndsWith, u"firefox", true}, ConditionCase{Field::titleEndsWith, u"Résumé", false},
        // Booleans.
        ConditionCase{Field::minimized, u"YES", true}, ConditionCase{Field::minimized, u"1", true},
        ConditionCase{Field::minimized, u"false", false}, ConditionCase{Field::minimized, u"maybe", false},
        ConditionCase{Field::minimized, u" true", false}, ConditionCase{Field::fullscreen, u"No", true},
        // Numbers: operators, spaces, strtod forms.
        ConditionCase{Field::width, u">= 800", true}, ConditionCase{Field::width, u"800", true},
        ConditionCase{Field::width, u"  == 800  ", true}, ConditionCase{Field::width, u"> 800", false},
        ConditionCase{Field::width, u"<801", true}, ConditionCase{Field::width, u"<=8e2", true},
        ConditionCase{Field::width, u"0x320", true}, ConditionCase{Field::width, u"=>800", false},
        ConditionCase{Field::width, u">=\n800", false}, ConditionCase{Field::width, u"", false},
        ConditionCase{Field::width, u">=", false}, ConditionCase{Field::width, u"800px", false},
        ConditionCase{Field::width, u"800,0", false}, ConditionCase{Field::width, u"nan", false},
        ConditionCase{Field::height, u"600", true}, ConditionCase{Field::minX, u"100", true},
        ConditionCase{Field::minY, u"50", true}, ConditionCase{Field::maxX, u"900", true},
        ConditionCase{Field::maxY, u"650", true}, ConditionCase{Field::area, u"480000", true},
        ConditionCase{Field::screenCount, u"2", true}, ConditionCase{Field::screenCount, u">2", false},
        // Screen index counts in display order: the screen at x 0 is index 0.
        ConditionCase{Field::screenIndex, u"0", true}, ConditionCase{Field::screenIndex, u"+0", true},
        ConditionCase{Field::screenIndex, u"1", false}, ConditionCase{Field::screenIndex, u" 0", false},
        ConditionCase{Field::screenIndex, u"", false},
        ConditionCase{Field::screenIndex, u"99999999999999999999", false}));

TEST(WindowRuleEngine, MissingSourcesMakeConditionsFalseExceptBooleansAndScreenCount) {
    WindowRuleContext empty;
    empty.screens = context().screens;
    for (const auto field : allWindowRuleFields()) {
        // These three can hold without a focused window or state: the screen count needs the
        // screen list alone, and the booleans compare a missing answer like a value.
        if (field == Field::minimized || field == Field::fullscreen || field == Field::screenCount) {
            continue;
        }
        // A missing number that silently became zero would match the text 0 and be caught here.
        EXPECT_FALSE(holds(field, QStringLiteral("0"), empty)) << qPrintable(rawValue(field));
    }
    EXPECT_TRUE(holds(Field::screenCount, QStringLiteral("2"), empty));
    // No state and an unreadable word are both "no answer", and so agree.
    EXPECT_TRUE(holds(Field::minimized, QStringLiteral("perhaps"), empty));
    EXPECT_FALSE(holds(Field::minimized, QStringLiteral("true"), empty));
    WindowRuleContext unknownFlag = context();
    unknownFlag.focusedState = WindowFocusedState{std::nullopt, std::nullopt};
    EXPECT_TRUE(holds(Field::fullscreen, QStringLiteral("?"), unknownFlag));
}

TEST(WindowRuleEngine, ScreenIndexOnTheSharedBorderBelongsToTheRightScreen) {
    WindowRuleContext ctx = context();
    // The centre decides: 1180 + 200 / 2 = 1280, the first x of the right screen. A screen thus
    // includes its left edge and leaves out its right one.
    ctx.focusedSnapshot->bounds = Rect(1180, 100, 200, 100);
    EXPECT_TRUE(holds(Field::screenIndex, QStringLiteral("+1"), ctx));
    // A centre outside both screens gives no index; there is no fallback to the main screen, which
    // would be 0.
    ctx.focusedSnapshot->bounds = Rect(5000, 100, 200, 100);
    EXPECT_FALSE(holds(Field::screenIndex, QStringLiteral("0"), ctx));
    // Negative sizes count with their absolute value.
    ctx.focusedSnapshot->bounds = Rect(900, 650, -800, -600);
    EXPECT_TRUE(holds(Field::width, QStringLiteral("800"), ctx));
    // The left edge is taken after standardizing: 900 - 800 = 100.
    EXPECT_TRUE(holds(Field::minX, QStringLiteral("100"), ctx));
}

TEST(WindowRuleEngine, PredicatesCombineAllOrAny) {
    const WindowRuleEngine engine;
    const auto yes = WindowRuleCondition{QUuid::createUuid(), Field::screenCount, QStringLiteral("2")};
    const auto no = WindowRuleCondition{QUuid::createUuid(), Field::screenCount, QStringLiteral("3")};
    // Without conditions, all is true and any is false, so a rule with an empty all predicate
    // matches.
    EXPECT_TRUE(engine.predicateMatches({WindowRuleLogic::all, {}}, context()));
    EXPECT_FALSE(engine.predicateMatches({WindowRuleLogic::any, {}}, context()));
    EXPECT_FALSE(engine.predicateMatches({WindowRuleLogic::all, {yes, no}}, context()));
    EXPECT_TRUE(engine.predicateMatches({WindowRuleLogic::any, {no, yes}}, context()));
}

TEST(WindowRuleEngine, OrdersEnabledMatchesByPriorityThenIdText) {
    const auto make = [](const char *id, qint64 priority, bool enabled, bool matches) {
        // The sample has two screens, so 2 makes the rule match and 5 keeps it from matching.
        const WindowRuleCondition condition{QUuid::createUuid(), Field::screenCount,
                                            matches ? QStringLiteral("2") : QStringLiteral("5")};
        return WindowRule(QUuid::fromString(QLatin1StringView(id)), QString(), WindowRuleTrigger::custom({}),
                          {condition}, std::nullopt, WindowRuleAction::minimizeFocused(), std::nullopt, enabled,
                          priority);
    };
    const auto low = make("00000000-0000-0000-0000-000000000001", 5, true, true);
    // Both have priority 10, so the id text decides and puts A before B. The letter case written
    // here is lost once the text becomes a QUuid. B goes into the list ahead of A, so input order
    // can't explain the result.
    const auto highB = make("B0000000-0000-0000-0000-000000000000", 10, true, true);
    const auto highA = make("a0000000-0000-0000-0000-000000000000", 10, true, true);
    // Priority 99 would put this rule and the next one at the front if they were not left out.
    const auto disabled = make("00000000-0000-0000-0000-000000000002", 99, false, true);
    const auto unmatched = make("00000000-0000-0000-0000-000000000003", 99, true, false);
    const WindowRuleEngine engine;
    const auto matching = engine.matchingRules({low, highB, disabled, unmatched, highA}, context());
    ASSERT_EQ(matching.size(), 3);
    EXPECT_EQ(matching[0].id(), highA.id());
    EXPECT_EQ(matching[1].id(), highB.id());
    EXPECT_EQ(matching[2].id(), low.id());
    EXPECT_EQ(engine.firstMatchingRule({low, highB}, context())->id(), highB.id());
    EXPECT_FALSE(engine.firstMatchingRule({disabled, unmatched}, context()));
    // ruleMatches judges the predicate and ignores the enabled flag; matchingRules and
    // firstMatchingRule are the ones that leave out disabled rules.
    EXPECT_TRUE(engine.ruleMatches(disabled, context()));
}

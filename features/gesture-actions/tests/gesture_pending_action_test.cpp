/*
 * Pins down the value that describes a parameterised action being added or edited, and its
 * agreement with the configuration helpers. An action maps to a configuration kind and to a
 * pending kind, the two kinds map to each other, and the action's text with its configuration kind
 * builds the action again. One test walks that circle for five actions; the last one covers
 * actions that have no parameter value to give.
 */
#include "features/gesture_actions/gesture_action_configuration.h"
#include "features/gesture_actions/gesture_pending_action.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;
using ordane::Action;
using Kind = GesturePendingAction::Kind;
using Mode = GesturePendingAction::Mode;

TEST(GesturePendingActionTest, IdentityNamesTheModeTheKindAndThePosition) {
    // An add id holds the raw kind alone; an edit id puts the raw kind before the position, so
    // edit-0-2 is kind 0 at position 2.
    EXPECT_EQ(GesturePendingAction(Kind::openFolder, Mode::add()).id(), u"add-4"_s);
    EXPECT_EQ(GesturePendingAction(Kind::openURL, Mode::edit(2)).id(), u"edit-0-2"_s);
    EXPECT_EQ(GesturePendingAction(Kind::keyboardShortcut, Mode::edit(0)).id(), u"edit-3-0"_s);
    EXPECT_EQ(GesturePendingAction(Kind::keyboardShortcut, Mode::add()).id(), u"add-3"_s);
}

TEST(GesturePendingActionTest, EqualValuesShareIdentityAndHash) {
    const GesturePendingAction first(Kind::runShortcut, Mode::add());
    const GesturePendingAction second(Kind::runShortcut, Mode::add());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.id(), second.id());
    // Equal values must hash alike for hashed containers to find them. The unequal pairs below are
    // compared by value or id only, since different values may share a hash.
    EXPECT_EQ(qHash(first), qHash(second));

    const GesturePendingAction atZero(Kind::runShortcut, Mode::edit(0));
    const GesturePendingAction atOne(Kind::runShortcut, Mode::edit(1));
    EXPECT_NE(atZero, atOne);
    EXPECT_NE(atZero.id(), atOne.id());
    EXPECT_NE(GesturePendingAction(Kind::keyboardShortcut, Mode::edit(0)),
              GesturePendingAction(Kind::keyboardShortcut, Mode::add()));
}

TEST(GesturePendingActionTest, OnlyRawValuesZeroToFourNameAKind) {
    for (int raw = 0; raw <= 4; ++raw) {
        // An ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(pendingActionKindFromRaw(raw));
        EXPECT_EQ(rawValue(*pendingActionKindFromRaw(raw)), raw);
    }
    // The neighbours of the range on both sides give no kind.
    EXPECT_FALSE(pendingActionKindFromRaw(5));
    EXPECT_FALSE(pendingActionKindFromRaw(-1));
}

// Each parameterised action, its configuration kind and the pending kind made from it; committing the action's
// own text rebuilds the same action.
TEST(GesturePendingActionTest, KindsAndConfigurationKindsCorrespondForEveryParameterisedAction) {
    struct Row {
        GestureAction action;
        GestureActionConfigurationKind configuration;
        Kind kind;
    };
    const QList<Row> rows{
        {GestureAction::core(Action::openURL(u"https://example.com"_s)), GestureActionConfigurationKind::url,
         Kind::openURL},
        {GestureAction::core(Action::launchApplication(u"firefox-esr"_s)), GestureActionConfigurationKind::application,
         Kind::launchApplication},
        {GestureAction::core(Action::runShortcut(u"Tea Timer"_s)), GestureActionConfigurationKind::shortcutName,
         Kind::runShortcut},
        {GestureAction::core(Action::keyboardShortcut(u"⌘ + T"_s)), GestureActionConfigurationKind::keyboardShortcut,
         Kind::keyboardShortcut},
        {GestureAction::core(Action::openFolder(u"/tmp"_s)), GestureActionConfigurationKind::folder, Kind::openFolder},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(GestureActionConfiguration::configurationKind(row.action), row.configuration);
        const auto pending = GesturePendingAction::forAction(row.action, Mode::edit(1));
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->kind, row.kind);
        EXPECT_EQ(configurationKind(row.kind), row.configuration);
        EXPECT_EQ(pendingActionKind(row.configuration), row.kind);
        const auto text = GestureActionConfiguration::parameterValue(row.action);
        ASSERT_TRUE(text);
        // The configuration kind is derived from the pending value here, so the rebuild depends on
        // that mapping as well as on the text: the shortcut ⌘ + T has to come back as an equal
        // action.
        EXPECT_EQ(GestureActionConfiguration::configuredAction(configurationKind(pending->kind), *text), row.action);
        EXPECT_TRUE(GestureActionConfiguration::isRunnable(row.action));
    }
}

TEST(GesturePendingActionTest, ActionsWithoutAGivenParameterAreNotRunnable) {
    // An empty text counts as no parameter given: parameterValue yields nothing instead of an
    // empty string, and the action is not runnable.
    const auto empty = GestureAction::core(Action::keyboardShortcut(QString()));
    EXPECT_FALSE(GestureActionConfiguration::parameterValue(empty));
    EXPECT_FALSE(GestureActionConfiguration::isRunnable(empty));

    // These take no parameter at all and stay runnable, so a missing parameter value alone does
    // not rule an action out.
    for (const auto &plain : {GestureAction::core(Action::copy()), GestureAction::custom(u"openMainWindow"_s)}) {
        EXPECT_FALSE(GestureActionConfiguration::configurationKind(plain));
        EXPECT_FALSE(GestureActionConfiguration::parameterValue(plain));
        EXPECT_FALSE(GesturePendingAction::forAction(plain, Mode::add()));
        EXPECT_TRUE(GestureActionConfiguration::isRunnable(plain));
    }
}

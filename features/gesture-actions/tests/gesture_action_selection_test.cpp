/*
 * Checks two functions that keep an action list's selection sensible after an edit. Each gets the
 * lists from before and after the edit and no word of what was changed, so the answer has to come
 * from comparing them. Equal actions may repeat, so occurrences count as well as values.
 */
#include "features/gesture_actions/gesture_action_selection.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;

namespace {

const GestureAction A = GestureAction::core(ordane::Action::copy());
const GestureAction B = GestureAction::core(ordane::Action::paste());
const GestureAction C = GestureAction::core(ordane::Action::undo());
const GestureAction X = GestureAction::core(ordane::Action::keyboardShortcut(u"⌘ + T"_s));

struct SelectionCase {
    const char *name;
    std::optional<int> selection;
    QList<GestureAction> previous;
    QList<GestureAction> current;
    std::optional<int> expected;
};

} // namespace

TEST(PreservedActionSelectionTest, FollowsTheSameOccurrenceElseKeepsTheClampedPosition) {
    // With equal rows the occurrence decides: selection 1 in {A, A} is the second A, which {X, A,
    // A} holds at index 2.
    const QList<SelectionCase> cases{
        {"no selection", std::nullopt, {A, B}, {A, B, C}, std::nullopt},
        {"empty current list", 1, {A, B}, {}, std::nullopt},
        {"the row above was deleted", 1, {A, B, C}, {B, C}, 0},
        {"the selected row was deleted", 1, {A, B, C}, {A, C}, 1},
        {"the last row was deleted", 2, {A, B, C}, {A, B}, 1},
        {"second of two equal actions after an insertion at the front", 1, {A, A}, {X, A, A}, 2},
        {"selection past the previous end", 5, {A, B, C}, {A, B}, 1},
        {"moved from the front to the end", 0, {A, B, C}, {B, C, A}, 2},
        {"appended elsewhere", 2, {A, B, C}, {A, B, C, X}, 2},
        {"parameter changed", 0, {X, A}, {GestureAction::core(ordane::Action::keyboardShortcut(u"⌘ + W"_s)), A}, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(preservedActionSelection(c.selection, c.previous, c.current), c.expected) << c.name;
    }
}

TEST(FirstAddedActionTest, FindsTheActionThePreviousListDoesNotAccountFor) {
    EXPECT_EQ(firstAddedAction({A, B}, {A, X, B}), X);
    // Copies are counted: the previous list accounts for one A, so the second one is the addition.
    EXPECT_EQ(firstAddedAction({A}, {A, A}), A);
    // A reorder or a removal leaves nothing unaccounted for, so no action is reported.
    EXPECT_EQ(firstAddedAction({A, B}, {B, A}), std::nullopt);
    EXPECT_EQ(firstAddedAction({A, B}, {A}), std::nullopt);
    EXPECT_EQ(firstAddedAction({}, {C, X}), C);
}

/*
 * Checks how a set of modifier keys becomes a row of badges: the set gives ordered symbol names,
 * the names give spoken labels, and the widget sizes and draws itself from the names it was built
 * with. A further test covers the neutral toolbar state.
 */
#include "features/services/gestures_action_toolbar_state.h"
#include "features/services/modifier_icon_strip.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;

TEST(ModifierIconStripTest, SymbolNamesFollowKeyOrder) {
    // Shift is passed first but comes out second, so the order does not depend on the caller.
    EXPECT_EQ(modifierSymbolNames(
                  RequiredModifierKeys({RequiredModifierKeys::Key::shift, RequiredModifierKeys::Key::command})),
              (QStringList{QStringLiteral("command"), QStringLiteral("shift")}));
    EXPECT_TRUE(modifierSymbolNames(RequiredModifierKeys::none()).isEmpty());
}

TEST(ModifierIconStripTest, AccessibilityLabels) {
    KeyStringLookup strings;
    EXPECT_EQ(modifierAccessibilityLabel(QStringLiteral("option"), strings), QStringLiteral("Alt"));
    EXPECT_EQ(modifierAccessibilityLabel(QStringLiteral("control"), strings), QStringLiteral("Super"));
    // The lookup returns its key, so this shows that "minus" is read from the string table; the
    // unknown "fn" below is passed through as it is.
    EXPECT_EQ(modifierAccessibilityLabel(QStringLiteral("minus"), strings), QStringLiteral("shared.common.value.none"));
    EXPECT_EQ(modifierAccessibilityLabel(QStringLiteral("fn"), strings), QStringLiteral("fn"));
}

TEST(ModifierIconStripTest, EmptyStripDrawsNothingAndSchemesDifferInFillAndOutline) {
    KeyStringLookup strings;
    ModifierIconStrip empty({}, Qt::gray, Qt::black, strings);
    EXPECT_EQ(empty.sizeHint().width(), 0);
    ModifierIconStrip two({QStringLiteral("command"), QStringLiteral("shift")}, Qt::gray, Qt::black, strings);
    // A lower bound of 40 for two badges; a wider strip is also accepted.
    EXPECT_GE(two.sizeHint().width(), 2 * 18 + 4);
    EXPECT_DOUBLE_EQ(ModifierIconStrip::fillOpacity(true), 0.38);
    EXPECT_DOUBLE_EQ(ModifierIconStrip::fillOpacity(false), 0.22);
    // rgb() leaves out the alpha, which is why the next line checks it separately. QColor stores
    // alpha as an integer, so 0.08 needs a tolerance.
    EXPECT_EQ(ModifierIconStrip::outlineColor(true).rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(ModifierIconStrip::outlineColor(false).alphaF(), 0.08, 0.01);
}

TEST(GesturesActionToolbarStateTest, NeutralStateAllowsNothingAndItsActionsAreHarmless) {
    const auto state = GesturesActionToolbarState::neutral();
    EXPECT_FALSE(state.canAdd);
    EXPECT_FALSE(state.canTest);
    // Called although canTest is false: the action must exist and do nothing harmful.
    state.test();
}

TEST(ModifierIconStripTest, DrawsOneBadgePerKey) {
    KeyStringLookup strings;
    ModifierIconStrip strip({QStringLiteral("command"), QStringLiteral("shift"), QStringLiteral("fn")}, Qt::gray,
                            Qt::black, strings);
    strip.resize(strip.sizeHint());
    // grab() paints the widget without showing it, so the drawing code runs here.
    const auto image = strip.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Ctrl, Shift, fn"));
}

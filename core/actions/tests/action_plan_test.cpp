/*
 * Checks how a plan derives its permissions from its steps, that steps, plans and methods compare
 * by value and order, and that modifiers behave as a set of bits. Two builders supply a script
 * step that needs automation and a key step that needs accessibility. The fallback flag of a step
 * decides whether its permission counts as required or optional.
 */
#include "ordane/action_plan.h"

#include <gtest/gtest.h>

namespace {

using namespace ordane;

const ActionPermissions accessibility{ActionPermission::accessibility};
const ActionPermissions automation{ActionPermission::automation};

ActionStep scriptStep(bool fallback = false) {
    return {ActionMethod::appleScript(QStringLiteral("s"), true), automation, fallback};
}
ActionStep keyStep(bool fallback) {
    return {ActionMethod::keyEvent(1, ActionModifiers::command()), accessibility, fallback};
}

TEST(ActionPlan, derivesRequiredAndOptionalPermissions) {
    EXPECT_EQ(ActionPlan{}.permissionRequirements(), (ActionPermissionSet{{}, {}}));
    EXPECT_TRUE(ActionPlan{}.requiredPermissions().isEmpty());

    const ActionPlan twoStep{{scriptStep(), keyStep(true)}};
    EXPECT_EQ(twoStep.requiredPermissions(), automation);
    EXPECT_EQ(twoStep.optionalPermissions(), accessibility);

    // Both a main step and a fallback need accessibility. Required wins, so the optional set stays
    // empty, while possible() still contains it.
    const ActionPlan shared{{keyStep(false), keyStep(true)}};
    EXPECT_EQ(shared.requiredPermissions(), accessibility);
    EXPECT_TRUE(shared.optionalPermissions().isEmpty());
    EXPECT_EQ(shared.permissionRequirements().possible(), accessibility);
}

TEST(ActionPlan, stepsAndPlansCompareInOrder) {
    EXPECT_NE(keyStep(false), keyStep(true));
    EXPECT_NE((ActionPlan{{scriptStep(), keyStep(true)}}), (ActionPlan{{keyStep(true), scriptStep()}}));
    EXPECT_NE(ActionMethod::workspaceOpenURLString(QStringLiteral("a")),
              ActionMethod::workspaceOpenFolderPath(QStringLiteral("a")));
    EXPECT_NE(ActionMethod::screenCapture({QStringLiteral("-i")}),
              ActionMethod::screenCapture({QStringLiteral("-i"), QStringLiteral("-W")}));
}

TEST(ActionModifiers, behavesAsAnOptionSet) {
    // The raw value is the union of the bits: command is 1 and shift is 2, which gives 3.
    EXPECT_EQ((ActionModifiers{ActionModifiers::command(), ActionModifiers::shift()}).rawValue(), 3);
    EXPECT_EQ((ActionModifiers{ActionModifiers::control(), ActionModifiers::secondaryFn()}).rawValue(), 24);
    EXPECT_EQ(ActionModifiers({}).rawValue(), 0);

    ActionModifiers set{ActionModifiers::command()};
    // insert tells whether the set changed, so a second command gives false and leaves the value
    // at 1.
    EXPECT_FALSE(set.insert(ActionModifiers::command()));
    EXPECT_EQ(set.rawValue(), 1);
    EXPECT_TRUE(set.insert(ActionModifiers::option()));
    // remove hands back what it took out, and an empty result when there was nothing to take.
    EXPECT_EQ(set.remove(ActionModifiers::option()), ActionModifiers::option());
    EXPECT_FALSE(set.remove(ActionModifiers::option()));

    // The top bit belongs to none of the modifiers used here and still has to be kept. In the last
    // check 0x8001 and 3 share the command bit, which drops out, and shift comes in, giving
    // 0x8002.
    const ActionModifiers high(0x8001);
    EXPECT_EQ(high.rawValue(), 0x8001);
    EXPECT_TRUE(high.contains(ActionModifiers::command()));
    EXPECT_TRUE(ActionModifiers::command().isSubset(high));
    EXPECT_TRUE(high.isDisjoint(ActionModifiers::shift()));
    EXPECT_EQ(high.subtracting(ActionModifiers::command()).rawValue(), 0x8000);
    EXPECT_EQ(high.symmetricDifference(ActionModifiers(3)).rawValue(), 0x8002);
}

} // namespace

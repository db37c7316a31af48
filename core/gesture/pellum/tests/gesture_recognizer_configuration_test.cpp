/*
 * Checks what a recogniser configuration holds when the host supplies little more than the
 * accessibility permission, and that in-memory preferences return what was written. No recogniser
 * is built: the tests read fields and call the default functions directly.
 */
#include "pellum/gesture_recognizer_configuration.h"
#include "pellum/key_code.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace pellum;

namespace {

TEST(GestureRecognizerConfiguration, DefaultsLetTheRecogniserRunWithoutADesktop) {
    GestureRecognizerConfiguration<QUuid> configuration(
        AccessibilityPermission{[] { return true; }, [] { return true; }});
    EXPECT_TRUE(configuration.autoStartEnabled);
    EXPECT_EQ(configuration.tuning.maxPointsCount, 1000);
    EXPECT_EQ(configuration.tuning.tapRetryDelays, (QList<double>{0.5, 1, 2, 4}));
    EXPECT_EQ(configuration.overlayCoordinator, nullptr);
    ASSERT_NE(configuration.directionNormalizer, nullptr);

    const auto &preferences = *configuration.preferences;
    EXPECT_TRUE(preferences.gestureEnabled());
    EXPECT_EQ(preferences.minMovementThreshold(), 10);
    EXPECT_EQ(preferences.directionChangeThreshold(), 25);
    EXPECT_TRUE(preferences.activateAppUnderCursorOnRightClick());
    EXPECT_EQ(preferences.maxGestureDuration(), std::nullopt);
    EXPECT_FALSE(preferences.onboardingGesturePerformed());

    EXPECT_EQ(configuration.environment.frontmostBundleIdentifierProvider(), std::nullopt);
    EXPECT_EQ(configuration.environment.bundleIdentifierForGestureStart({3, 4}), std::nullopt);
    // The default policy has to accept an unknown application, the default-constructed identifier,
    // as well as a named one.
    for (const auto &bundle : {BundleIdentifier(), BundleIdentifier(QStringLiteral("org.example.App"))}) {
        EXPECT_TRUE(configuration.policy.isGestureEnabledForActiveApp(bundle));
        EXPECT_TRUE(configuration.policy.modifierKeysSatisfied({}, bundle));
        // 15 sets the four lowest flag bits at once, so the default rule is tried both with no
        // modifiers and with several.
        EXPECT_TRUE(configuration.policy.modifierKeysSatisfied(GestureModifierFlags(15), bundle));
    }
    // These calls have no result to compare; the test passes if the default callbacks can be
    // called and return.
    configuration.callbacks.onGestureMatched(QUuid());
    configuration.callbacks.onContextMenuRequested({});
}

TEST(GestureRecognizerConfiguration, SecondInitializerBuildsThePermissionFromItsTwoFunctions) {
    int requests = 0;
    // The lambda counts its calls through a reference. A final count of 1 shows that neither
    // building the configuration nor isGranted() asks for the permission.
    GestureRecognizerConfiguration<int> configuration([] { return false; }, [&] { return ++requests > 0; });
    EXPECT_FALSE(configuration.environment.accessibilityPermission.isGranted());
    EXPECT_TRUE(configuration.environment.accessibilityPermission.requestIfNeeded());
    EXPECT_EQ(requests, 1);
}

TEST(StaticGesturePreferences, KeepsWhatIsWritten) {
    StaticGesturePreferences preferences(false, 5, 30, false, 2.5, true);
    EXPECT_FALSE(preferences.gestureEnabled());
    EXPECT_EQ(preferences.minMovementThreshold(), 5);
    EXPECT_EQ(preferences.directionChangeThreshold(), 30);
    EXPECT_FALSE(preferences.activateAppUnderCursorOnRightClick());
    EXPECT_EQ(preferences.maxGestureDuration(), 2.5);
    // Both setters flip the value given to the constructor, so a setter without effect would fail
    // here.
    preferences.setGestureEnabled(true);
    preferences.setOnboardingGesturePerformed(false);
    EXPECT_TRUE(preferences.gestureEnabled());
    EXPECT_FALSE(preferences.onboardingGesturePerformed());
}

TEST(KeyCode, EscapeIsFiftyThree) {
    EXPECT_EQ(KeyCode::escape, 53);
}

} // namespace

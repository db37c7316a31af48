#include "sorvel/infrastructure/defaults_gesture_preferences.h"

#include "sorvel/core/defaults_keys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;

TEST(DefaultsGesturePreferences, ReadsTheKeysDefaultsAndWhatIsStoredUnchanged) {
    InMemoryUserDefaults defaults;
    const DefaultsGesturePreferences preferences(defaults);
    EXPECT_TRUE(preferences.gestureEnabled());
    EXPECT_EQ(preferences.minMovementThreshold(), 10.0);
    EXPECT_EQ(preferences.directionChangeThreshold(), 25.0);
    EXPECT_TRUE(preferences.activateAppUnderCursorOnRightClick());
    EXPECT_EQ(preferences.maxGestureDuration(), 3.0);
    EXPECT_FALSE(preferences.onboardingGesturePerformed());

    defaults.set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, -1.0);
    defaults.set(DefaultsKeys::GestureRecognition::gestureMinMovementThreshold, 500.0);
    defaults.set(DefaultsKeys::GestureRecognition::activateAppUnderCursorOnRightClick, false);
    EXPECT_EQ(preferences.maxGestureDuration(), -1.0);
    EXPECT_EQ(preferences.minMovementThreshold(), 500.0);
    EXPECT_FALSE(preferences.activateAppUnderCursorOnRightClick());
}

TEST(DefaultsGesturePreferences, WritesAreImmediateAndSharedOnlyThroughTheDefaults) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("d.ini"));
    {
        auto defaults = SettingsUserDefaults::iniFile(path);
        DefaultsGesturePreferences writer(*defaults);
        const DefaultsGesturePreferences reader(*defaults);
        writer.setGestureEnabled(false);
        writer.setOnboardingGesturePerformed(true);
        EXPECT_FALSE(reader.gestureEnabled());
        EXPECT_TRUE(reader.onboardingGesturePerformed());
    }
    auto reopened = SettingsUserDefaults::iniFile(path);
    EXPECT_FALSE(DefaultsGesturePreferences(*reopened).gestureEnabled());
}

#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/user_defaults.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;

TEST(UserDefaults, TypedKeysRoundTripThroughARealSettingsFile) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("settings.ini"));
    {
        auto defaults = SettingsUserDefaults::iniFile(path);
        EXPECT_TRUE(defaults->get(DefaultsKeys::GestureRecognition::gestureEnabled));
        EXPECT_EQ(defaults->get(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds), 3.0);
        EXPECT_FALSE(defaults->get(DefaultsKeys::Stores::registeredGestures).has_value());

        defaults->set(DefaultsKeys::GestureRecognition::gestureEnabled, false);
        defaults->set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, -2.5);
        defaults->set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys,
                      RequiredModifierKeys::command() | RequiredModifierKeys::shift());
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(QByteArray("[{\"a\": \"\\u00e9\"}]\n")));
        defaults->set(DefaultsKeys::Onboarding::settingsLastCategory, QStringLiteral("appearance"));
    }
    auto reopened = SettingsUserDefaults::iniFile(path);
    EXPECT_FALSE(reopened->get(DefaultsKeys::GestureRecognition::gestureEnabled));
    EXPECT_EQ(reopened->get(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds), -2.5);
    EXPECT_EQ(reopened->get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys).rawValue(), 9u);
    EXPECT_EQ(reopened->get(DefaultsKeys::Stores::registeredGestures), QByteArray("[{\"a\": \"\\u00e9\"}]\n"));
    EXPECT_EQ(reopened->get(DefaultsKeys::Onboarding::settingsLastCategory), QStringLiteral("appearance"));

    reopened->set(DefaultsKeys::Stores::registeredGestures, std::optional<QByteArray>());
    EXPECT_FALSE(reopened->has(DefaultsKeys::Stores::registeredGestures));
}

TEST(UserDefaults, UnreadableStoredValuesFallBackToTheKeysDefault) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("settings.ini"));
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("gestureRecognition.enabled"), QStringLiteral("maybe"));
        raw.setValue(QStringLiteral("gestureRecognition.minMovementThreshold"), QStringLiteral("ten"));
        raw.setValue(QStringLiteral("gestureRecognition.globalRequiredModifierKeys"), QStringLiteral("-3"));
    }
    auto defaults = SettingsUserDefaults::iniFile(path);
    EXPECT_TRUE(defaults->get(DefaultsKeys::GestureRecognition::gestureEnabled));
    EXPECT_EQ(defaults->get(DefaultsKeys::GestureRecognition::gestureMinMovementThreshold), 10.0);
    EXPECT_TRUE(defaults->get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys).isEmpty());
}

TEST(UserDefaults, ObserversHearEveryWriteAndRemoval) {
    InMemoryUserDefaults defaults;
    QStringList heard;
    auto token = defaults.observe([&](const QString &name) { heard.append(name); });
    defaults.set(DefaultsKeys::Appearance::gestureLineWidth, 6.0);
    defaults.reset(DefaultsKeys::Appearance::gestureLineWidth);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("appearance.gestureLineWidth"),
                                  QStringLiteral("appearance.gestureLineWidth")}));
    EXPECT_EQ(defaults.get(DefaultsKeys::Appearance::gestureLineWidth), 4.0);
}

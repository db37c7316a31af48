/*
 * Checks that each settings category survives a round trip through its raw value and through JSON,
 * and that a navigator holds the requested category until it is cleared.
 */
#include "features/settings/settings_navigator.h"

#include <QJsonValue>

#include <gtest/gtest.h>

using namespace sorvel::features;

TEST(SettingsCategoryTest, RawValuesAndLenientDecoding) {
    EXPECT_EQ(allSettingsCategories().size(), 4);
    for (const auto category : allSettingsCategories()) {
        EXPECT_EQ(settingsCategoryFromRawValue(rawValue(category)), category);
        EXPECT_EQ(settingsCategoryFromJson(toJson(category)), category);
    }
    EXPECT_EQ(settingsCategoryFromRawValue(QStringLiteral("advanced")), std::nullopt);
    // The two decoders differ on purpose: "advanced" is no raw value, yet from JSON it still leads
    // to gestures. Another unknown string such as "display", or a number such as 3, falls back to
    // general.
    EXPECT_EQ(settingsCategoryFromJson(QJsonValue(QStringLiteral("advanced"))), SettingsCategory::gestures);
    EXPECT_EQ(settingsCategoryFromJson(QJsonValue(QStringLiteral("display"))), SettingsCategory::general);
    EXPECT_EQ(settingsCategoryFromJson(QJsonValue(QString())), SettingsCategory::general);
    EXPECT_EQ(settingsCategoryFromJson(QJsonValue(3)), SettingsCategory::general);
    EXPECT_EQ(toJson(SettingsCategory::appearance), QJsonValue(QStringLiteral("appearance")));
    EXPECT_EQ(titleKey(SettingsCategory::appearance), QStringLiteral("settings.section.display"));
}

TEST(SettingsNavigatorTest, AnnouncesEveryRequestAndClears) {
    SettingsNavigator navigator(SettingsCategory::support);
    EXPECT_EQ(navigator.destination(), SettingsCategory::support);
    int announcements = 0;
    QObject::connect(&navigator, &SettingsNavigator::destinationChanged, [&] { ++announcements; });
    navigator.navigate(SettingsCategory::gestures);
    // This repeats the category already held. The count of 2 shows that a repeat is announced as
    // well, not dropped as unchanged.
    navigator.navigate(SettingsCategory::gestures);
    EXPECT_EQ(announcements, 2);
    navigator.clear();
    EXPECT_EQ(navigator.destination(), std::nullopt);
}

/*
 * Exercises the typed settings store by writing through one object and reading back through
 * another, so that what is checked is the file and not values held in memory. QSettings stands in
 * for outside writers: it plants unparseable text, or edits the file while a store has it open.
 * The sync tests cover a refused oversized save and the merging of outside edits with local ones.
 * Only the observer test does without a file, using the in-memory store.
 */
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/user_defaults.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;

TEST(UserDefaults, TypedKeysRoundTripThroughARealSettingsFile) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("settings.ini"));
    {
        // The block ends this store's life before the same path is opened again. No sync is called
        // here, so the values must have reached the file by the time the store is destroyed.
        auto defaults = SettingsUserDefaults::iniFile(path);
        // Nothing is stored yet, so these reads yield each key's own default; the optional key has
        // none and reads as empty.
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
    // The two modifiers are separate bits that combine to 9 (8 + 1), and the union is stored as
    // one value.
    EXPECT_EQ(reopened->get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys).rawValue(), 9u);
    EXPECT_EQ(reopened->get(DefaultsKeys::Stores::registeredGestures), QByteArray("[{\"a\": \"\\u00e9\"}]\n"));
    EXPECT_EQ(reopened->get(DefaultsKeys::Onboarding::settingsLastCategory), QStringLiteral("appearance"));

    // Setting an empty optional removes the entry, so has() turns false instead of finding an
    // empty value.
    reopened->set(DefaultsKeys::Stores::registeredGestures, std::optional<QByteArray>());
    EXPECT_FALSE(reopened->has(DefaultsKeys::Stores::registeredGestures));
}

TEST(UserDefaults, UnreadableStoredValuesFallBackToTheKeysDefault) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("settings.ini"));
    {
        QSettings raw(path, QSettings::IniFormat);
        // Each text is wrong for its key's type: no boolean, no number, and a negative number for
        // an unsigned mask.
        raw.setValue(QStringLiteral("gestureRecognition.enabled"), QStringLiteral("maybe"));
        raw.setValue(QStringLiteral("gestureRecognition.minMovementThreshold"), QStringLiteral("ten"));
        raw.setValue(QStringLiteral("gestureRecognition.globalRequiredModifierKeys"), QStringLiteral("-3"));
    }
    auto defaults = SettingsUserDefaults::iniFile(path);
    EXPECT_TRUE(defaults->get(DefaultsKeys::GestureRecognition::gestureEnabled));
    // This 10.0 is the key's default, not a reading of the word "ten".
    EXPECT_EQ(defaults->get(DefaultsKeys::GestureRecognition::gestureMinMovementThreshold), 10.0);
    EXPECT_TRUE(defaults->get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys).isEmpty());
}

TEST(UserDefaults, ObserversHearEveryWriteAndRemoval) {
    InMemoryUserDefaults defaults;
    QStringList heard;
    auto token = defaults.observe([&](const QString &name) { heard.append(name); });
    defaults.set(DefaultsKeys::Appearance::gestureLineWidth, 6.0);
    defaults.reset(DefaultsKeys::Appearance::gestureLineWidth);
    // One entry comes from the set and one from the reset. Observers get just the name, so they
    // must read the value themselves; after the reset that is the default, 4.0.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("appearance.gestureLineWidth"),
                                  QStringLiteral("appearance.gestureLineWidth")}));
    EXPECT_EQ(defaults.get(DefaultsKeys::Appearance::gestureLineWidth), 4.0);
}

namespace {

QByteArray contentsOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SettingsUserDefaults, ASaveThatWouldPassTheReadBoundIsRefusedWithWhyAndLeavesTheFileAsItWas) {
    QTemporaryDir directory;
    // The "new" directory does not exist yet, so the first sync has to create it.
    const auto path = directory.filePath(QStringLiteral("new/settings.ini"));
    auto defaults = SettingsUserDefaults::iniFile(path, 4096);
    defaults->set(DefaultsKeys::GestureRecognition::gestureEnabled, false);
    ASSERT_TRUE(defaults->sync());
    // Qt's User flags describe the current user's access and repeat the owner's, so they are
    // masked out. Any group or other permission left over fails the comparison.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        << "it holds URLs and paths";
    const QByteArray before = contentsOf(path);

    // 5000 bytes exceed the 4096 limit on their own, whatever else the file holds; the 3000 used
    // later leave room for the rest.
    defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(QByteArray(5000, 'x')));
    EXPECT_FALSE(defaults->sync());
    EXPECT_TRUE(defaults->syncFailure().contains(QStringLiteral("left as it was")))
        << defaults->syncFailure().toStdString();
    EXPECT_EQ(contentsOf(path), before);

    // Smaller again, it is saved, and the failure is over.
    defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(QByteArray(3000, 'x')));
    EXPECT_TRUE(defaults->sync());
    EXPECT_TRUE(defaults->syncFailure().isEmpty());
    EXPECT_EQ(SettingsUserDefaults::iniFile(path)->get(DefaultsKeys::Stores::registeredGestures)->size(), 3000);
}

TEST(SettingsUserDefaults, WhatAnotherProgramWroteMeanwhileStaysButForTheNamesChangedHere) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("settings.ini"));
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("appearance.gestureLineWidth"), 6.0);
        raw.setValue(QStringLiteral("menubar.showDockIcon"), true);
    }
    auto defaults = SettingsUserDefaults::iniFile(path);
    // Set but not synced before the outside edit, so both sides have changed this name when sync
    // runs: 8.0 here against 2.5 in the file.
    defaults->set(DefaultsKeys::Appearance::gestureLineWidth, 8.0);
    {
        // The user edits the file while the program runs. To a length of its own: QSettings keeps what it read of a
        // file in the process and reads it again only when its size or time changed, and the program's own write
        // that follows can fall in the same millisecond.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("appearance.gestureLineWidth"), 2.5);
        raw.setValue(QStringLiteral("updates.automaticallyChecks"), true);
        raw.remove(QStringLiteral("menubar.showDockIcon"));
    }
    ASSERT_TRUE(defaults->sync());
    auto reread = SettingsUserDefaults::iniFile(path);
    EXPECT_EQ(reread->get(DefaultsKeys::Appearance::gestureLineWidth), 8.0) << "changed here";
    EXPECT_TRUE(reread->get(DefaultsKeys::Updates::automaticallyChecksForUpdates)) << "added there";
    // The entry was in the file when the first store opened it, so a sync that wrote back
    // everything once read would bring it back.
    EXPECT_FALSE(reread->has(DefaultsKeys::Menubar::showDockIcon)) << "removed there";
    EXPECT_TRUE(defaults->get(DefaultsKeys::Updates::automaticallyChecksForUpdates)) << "and read here";
}

#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/registered_apps_persistence.h"

#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/localized_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;
using pellum::GestureDirection;

namespace {
struct PersistenceTest : ::testing::Test {
    QTemporaryDir directory;
    QString path() const { return directory.filePath(QStringLiteral("defaults.ini")); }
    std::unique_ptr<SettingsUserDefaults> open() const { return SettingsUserDefaults::iniFile(path()); }

    static QList<GestureInfo> sample() {
        return {
            GestureInfo::make(QStringLiteral("Back ⌫"), {GestureDirection::left},
                              {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘[")))},
                              GestureScope::global()),
            GestureInfo::make(QStringLiteral(""), {},
                              {GestureAction::custom(QStringLiteral("openMainWindow")),
                               GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")))},
                              GestureScope::app(QStringLiteral("firefox-esr"))),
        };
    }
};
} // namespace

TEST_F(PersistenceTest, GesturesRoundTripThroughARealSettingsFileInOrder) {
    const auto gestures = sample();
    {
        auto defaults = open();
        DefaultsGesturePersistence persistence(*defaults);
        EXPECT_TRUE(persistence.load().isEmpty());
        EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
        persistence.save(gestures);
    }
    auto defaults = open();
    const auto loaded = DefaultsGesturePersistence(*defaults).load();
    ASSERT_EQ(loaded.size(), 2);
    for (qsizetype index = 0; index < loaded.size(); ++index) {
        EXPECT_TRUE(loaded.at(index).isIdenticalTo(gestures.at(index)));
    }

    DefaultsGesturePersistence(*defaults).save({});
    EXPECT_EQ(QJsonDocument::fromJson(*defaults->get(DefaultsKeys::Stores::registeredGestures)).array().size(), 0);
    EXPECT_TRUE(DefaultsGesturePersistence(*defaults).load().isEmpty());
    EXPECT_TRUE(defaults->has(DefaultsKeys::Stores::registeredGestures));
}

TEST_F(PersistenceTest, UndecodableGesturesAreKeptAsideThenRemovedAndReported) {
    for (const auto &stored : {QByteArray("{\"id\": 1}"), QByteArray("not json"),
                               QByteArray("[{\"id\": \"6E1E3F8A-6A52-4C1B-9B1E-1D2E3F4A5B6C\", \"name\": \"x\"}]")}) {
        auto defaults = open();
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(stored));
        DefaultsGesturePersistence persistence(*defaults);
        try {
            persistence.load();
            FAIL() << "loaded " << stored.constData();
        } catch (const GesturePersistenceError &error) {
            EXPECT_EQ(error.backupKey(), DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name);
        }
        EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
        EXPECT_EQ(defaults->get(DefaultsKeys::Stores::registeredGesturesUnreadableBackup), stored);
        EXPECT_TRUE(persistence.load().isEmpty());
    }
}

TEST_F(PersistenceTest, AppsRoundTripAndUndecodableAppsStayInPlaceWithABackup) {
    const QList<AppInfo> apps{
        AppInfo{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), true, {}},
        AppInfo{QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), false, RequiredModifierKeys::shift()},
    };
    {
        auto defaults = open();
        DefaultsRegisteredAppsPersistence(*defaults).save(apps);
    }
    auto defaults = open();
    const auto loaded = DefaultsRegisteredAppsPersistence(*defaults).load();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_TRUE(loaded.at(1).isIdenticalTo(apps.at(1)));

    const QByteArray corrupt("[{\"bundleIdentifier\": 5}]");
    defaults->set(DefaultsKeys::Stores::registeredApps, std::optional(corrupt));
    EXPECT_THROW(DefaultsRegisteredAppsPersistence(*defaults).load(), RegisteredAppsPersistenceError);
    EXPECT_EQ(defaults->get(DefaultsKeys::Stores::registeredApps), corrupt);
    EXPECT_EQ(defaults->get(DefaultsKeys::Stores::registeredAppsUnreadableBackup), corrupt);
}

TEST_F(PersistenceTest, SavesThatCannotReachTheDiskFailInsteadOfPassingForSaved) {
    // A settings file inside a regular file can never be written, whoever runs the test.
    QFile blocker(directory.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto defaults = SettingsUserDefaults::iniFile(blocker.fileName() + QStringLiteral("/defaults.ini"));

    EXPECT_THROW(DefaultsGesturePersistence(*defaults).save(sample()), LocalizedError);
    EXPECT_THROW(DefaultsRegisteredAppsPersistence(*defaults).save({}), LocalizedError);

    auto writable = open();
    EXPECT_NO_THROW(DefaultsGesturePersistence(*writable).save(sample()));
    EXPECT_TRUE(writable->sync());

    // Once the disk can be reached again (the blocker gone), the same settings save and say so.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    ASSERT_TRUE(QDir().mkpath(blocker.fileName()));
    EXPECT_NO_THROW(DefaultsGesturePersistence(*defaults).save(sample()));
    EXPECT_EQ(
        DefaultsGesturePersistence(*SettingsUserDefaults::iniFile(blocker.fileName() + QStringLiteral("/defaults.ini")))
            .load()
            .size(),
        sample().size());
}

TEST_F(PersistenceTest, AnEntryStoredAsSomethingOtherThanBytesIsUnreadableNotAbsent) {
    // What an edited settings file can give back for an entry: a list, a number.
    const QVariant list(QStringList{QStringLiteral("[{\"id\": 1}"), QStringLiteral("{\"id\": 2}]")});
    {
        QSettings raw(path(), QSettings::IniFormat);
        raw.setValue(DefaultsKeys::Stores::registeredGestures.name, list);
        raw.setValue(DefaultsKeys::Stores::registeredApps.name, 42);
    }
    {
        auto defaults = open();
        EXPECT_THROW(DefaultsGesturePersistence(*defaults).load(), GesturePersistenceError);
        EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
        EXPECT_THROW(DefaultsRegisteredAppsPersistence(*defaults).load(), RegisteredAppsPersistenceError);
        EXPECT_TRUE(defaults->has(DefaultsKeys::Stores::registeredApps));
    }
    auto reopened = open();
    EXPECT_EQ(reopened->value(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name), list);
    EXPECT_EQ(reopened->value(DefaultsKeys::Stores::registeredAppsUnreadableBackup.name).toInt(), 42);
    EXPECT_TRUE(DefaultsGesturePersistence(*reopened).load().isEmpty());
}

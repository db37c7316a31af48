/*
 * Checks how gestures and registered apps are saved to and loaded from a real INI file in a
 * temporary directory. Several tests write through one settings object and read through another
 * opened on the same path, so the data has to pass through the file. When stored data can't be
 * decoded, load copies it to a backup key and throws; the gestures entry is then removed, while
 * the apps entry stays in place. Backup names are built from the clock's UTC time and their number
 * is bounded. A save that can't reach the disk throws as well.
 */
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
    // GoogleTest builds a new fixture object for each test, so the tests don't see one another's
    // settings, and the directory is deleted along with the object.
    QTemporaryDir directory;
    QString path() const { return directory.filePath(QStringLiteral("defaults.ini")); }
    std::unique_ptr<SettingsUserDefaults> open() const { return SettingsUserDefaults::iniFile(path()); }

    // The two gestures differ in what could get lost on the way: one has non-ASCII text in its
    // name and action, the other an empty name, an empty pattern, an app scope and two kinds of
    // action whose order counts.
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
        // The block ends this settings object before the next one is opened on the same path.
        auto defaults = open();
        DefaultsGesturePersistence persistence(*defaults);
        EXPECT_TRUE(persistence.load().isEmpty());
        // Loading when nothing is stored gives an empty list and must not create the entry.
        EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
        persistence.save(gestures);
    }
    auto defaults = open();
    const auto loaded = DefaultsGesturePersistence(*defaults).load();
    // An ASSERT stops the test here on a wrong size, since at() below must not index past the end
    // of either list.
    ASSERT_EQ(loaded.size(), 2);
    for (qsizetype index = 0; index < loaded.size(); ++index) {
        EXPECT_TRUE(loaded.at(index).isIdenticalTo(gestures.at(index)));
    }

    // Saving an empty list still writes an entry, an empty JSON array, so "saved as empty" stays
    // distinct from "nothing saved", which has no entry.
    DefaultsGesturePersistence(*defaults).save({});
    EXPECT_EQ(QJsonDocument::fromJson(*defaults->get(DefaultsKeys::Stores::registeredGestures)).array().size(), 0);
    EXPECT_TRUE(DefaultsGesturePersistence(*defaults).load().isEmpty());
    EXPECT_TRUE(defaults->has(DefaultsKeys::Stores::registeredGestures));
}

TEST_F(PersistenceTest, UndecodableGesturesAreKeptAsideThenRemovedAndReported) {
    // Three ways to fail: valid JSON that is an object and not a list, text that is not JSON, and
    // a list whose entry has just an id and a name. The passes share one file, so backups of
    // earlier passes are still there, and the checks use the key carried by the error.
    for (const auto &stored : {QByteArray("{\"id\": 1}"), QByteArray("not json"),
                               QByteArray("[{\"id\": \"6E1E3F8A-6A52-4C1B-9B1E-1D2E3F4A5B6C\", \"name\": \"x\"}]")}) {
        auto defaults = open();
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(stored));
        DefaultsGesturePersistence persistence(*defaults);
        QString backup;
        try {
            persistence.load();
            FAIL() << "loaded " << stored.constData();
        } catch (const GesturePersistenceError &error) {
            ASSERT_TRUE(error.backupKey());
            backup = *error.backupKey();
        }
        EXPECT_TRUE(backup.startsWith(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name + u'.'));
        EXPECT_FALSE(defaults->has(DefaultsKeys::Stores::registeredGestures));
        EXPECT_EQ(defaults->value(backup).toByteArray(), stored);
        // The entry is gone by now, so a second load gives an empty list and the same data is not
        // reported twice.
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
    // The second app is the one compared in full because it has the false flag and a required
    // modifier.
    EXPECT_TRUE(loaded.at(1).isIdenticalTo(apps.at(1)));

    // Well-formed JSON of the right outer shape, but with a number where the identifier's text
    // belongs.
    const QByteArray corrupt("[{\"bundleIdentifier\": 5}]");
    defaults->set(DefaultsKeys::Stores::registeredApps, std::optional(corrupt));
    std::optional<QString> backup;
    try {
        DefaultsRegisteredAppsPersistence(*defaults).load();
        FAIL() << "loaded";
    } catch (const RegisteredAppsPersistenceError &error) {
        backup = error.backupKey();
    }
    // Unlike the gestures entry, this one must still be there after the failed load. A missing
    // entry would give an empty optional, which does not equal the bytes.
    EXPECT_EQ(defaults->get(DefaultsKeys::Stores::registeredApps), corrupt);
    ASSERT_TRUE(backup);
    EXPECT_EQ(defaults->value(*backup).toByteArray(), corrupt);
}

TEST_F(PersistenceTest, EveryEpisodeOfUnreadableDataKeepsItsOwnBackupUpToABound) {
    auto defaults = open();
    // A clock moved by hand makes the names predictable: 1 March 2026, 09:30:05 UTC becomes the
    // suffix 20260301T093005Z.
    auto clock = std::make_shared<foundation::ManualWallClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC));
    // The dot in the prefix keeps the entry under the bare name out of this list. Sorting by name
    // is also sorting by time, as the stamps have a fixed width, and a "-2" name follows the plain
    // one it extends.
    const auto backups = [&] {
        QStringList names;
        for (const auto &name : defaults->names()) {
            if (name.startsWith(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name + u'.')) {
                names.append(name);
            }
        }
        names.sort();
        return names;
    };
    // load removes the entry, so it has to be set again for each episode. A new persistence object
    // is made each time too, so what is known of earlier backups has to come from the settings.
    const auto episode = [&](const QByteArray &data) {
        defaults->set(DefaultsKeys::Stores::registeredGestures, std::optional(data));
        EXPECT_THROW(DefaultsGesturePersistence(*defaults, clock).load(), GesturePersistenceError);
    };
    // A backup kept the old way, under the bare name, is never touched.
    defaults->setValue(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name, QByteArray("older library"));

    episode("first library");
    episode("second library, same second");
    clock->advanceSeconds(60);
    episode("first library"); // the same data again is not kept twice
    const QString prefix = DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name + u'.';
    // Three episodes leave two backups. The second fell in the same second as the first and got
    // "-2"; the third came at 09:31:05 with the bytes of the first, so no name with that time
    // appears.
    EXPECT_EQ(backups(), (QStringList{prefix + QStringLiteral("20260301T093005Z"),
                                      prefix + QStringLiteral("20260301T093005Z-2")}));
    EXPECT_EQ(defaults->value(prefix + QStringLiteral("20260301T093005Z")).toByteArray(), QByteArray("first library"));
    EXPECT_EQ(defaults->value(prefix + QStringLiteral("20260301T093005Z-2")).toByteArray(),
              QByteArray("second library, same second"));

    // Four more days with new data would make 2 + 4 = 6 backups. With room for five, the plain
    // 20260301T093005Z is dropped and its "-2" neighbour becomes the oldest.
    for (int day = 1; day <= 4; ++day) {
        clock->advanceSeconds(86400);
        episode("library of day " + QByteArray::number(day));
    }
    const auto kept = backups();
    ASSERT_EQ(kept.size(), 5) << "the oldest goes beyond the bound";
    EXPECT_EQ(kept.first(), prefix + QStringLiteral("20260301T093005Z-2"));
    EXPECT_EQ(defaults->value(kept.last()).toByteArray(), QByteArray("library of day 4"));
    EXPECT_EQ(defaults->value(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name).toByteArray(),
              QByteArray("older library"));
}

TEST_F(PersistenceTest, SavesThatCannotReachTheDiskFailInsteadOfPassingForSaved) {
    // A settings file inside a regular file can never be written, whoever runs the test.
    QFile blocker(directory.filePath(QStringLiteral("blocker")));
    // Opening for writing creates the file; its content doesn't matter, just that it takes the
    // place of a directory in the path below.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto defaults = SettingsUserDefaults::iniFile(blocker.fileName() + QStringLiteral("/defaults.ini"));

    // QSettings holds changes in memory and writes them later, so a failure can surface here only
    // if save pushes the data out at once.
    EXPECT_THROW(DefaultsGesturePersistence(*defaults).save(sample()), LocalizedError);
    // An empty list has to be written too, so it fails in the same way.
    EXPECT_THROW(DefaultsRegisteredAppsPersistence(*defaults).save({}), LocalizedError);

    auto writable = open();
    EXPECT_NO_THROW(DefaultsGesturePersistence(*writable).save(sample()));
    EXPECT_TRUE(writable->sync());

    // Once the disk can be reached again (the blocker gone), the same settings save and say so.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // A directory now stands where the file was, which makes the path held by defaults a valid
    // one.
    ASSERT_TRUE(QDir().mkpath(blocker.fileName()));
    // This is the settings object whose saves failed above. An error status kept from then would
    // make this save throw although the data can now be written.
    EXPECT_NO_THROW(DefaultsGesturePersistence(*defaults).save(sample()));
    // The settings object is a temporary that lives until the whole expression ends, so the
    // reference to it stays valid while load runs.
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
        // QSettings reads an unquoted comma in an INI value as a list separator, so a JSON array
        // of two objects can come back as these two pieces of text.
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
    // The system clock names these backups, so they are looked up by prefix. If none is found the
    // QVariant is invalid, which equals neither the list nor 42 and fails the checks.
    const auto backupOf = [&](const QString &prefix) {
        for (const auto &name : reopened->names()) {
            if (name.startsWith(prefix + u'.')) {
                return reopened->value(name);
            }
        }
        return QVariant();
    };
    // The backup has to keep the value as a list, not flattened into bytes.
    EXPECT_EQ(backupOf(DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name), list);
    // A number read back from an INI file arrives as text, hence the conversion before comparing.
    EXPECT_EQ(backupOf(DefaultsKeys::Stores::registeredAppsUnreadableBackup.name).toInt(), 42);
    EXPECT_TRUE(DefaultsGesturePersistence(*reopened).load().isEmpty());
}

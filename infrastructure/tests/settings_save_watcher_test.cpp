/*
 * Checks how failed saves and unreadable stored data reach the status that the user is shown. The
 * watcher follows the settings from its construction and the two stores once watch is called, and
 * it passes their results to one StorageStatus. Failures are made either with a settings path that
 * cannot be written or with a fake persistence told to fail. The clock is moved by hand, so
 * delayed writes and retries happen where a test asks for them.
 */
#include "sorvel/infrastructure/settings_save_watcher.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/registered_apps_persistence.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;
using pellum::GestureDirection;

namespace {

// The token's callback adds to reports whenever the status announces a change. It is declared
// after status and reports, so it is destroyed before them and cannot call into members that are
// gone.
struct SettingsSaveWatcherTest : ::testing::Test {
    foundation::ManualScheduler clock;
    StorageStatus status;
    int reports = 0;
    foundation::ObservationToken counting = status.observe([this] { ++reports; });
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
};

} // namespace

TEST_F(SettingsSaveWatcherTest, ASettingThatCannotReachTheDiskIsReportedOnceAndClearedByTheNextGoodSave) {
    QTemporaryDir directory;
    // A settings file inside a regular file can never be written, whoever runs the test.
    const QString blocker = directory.filePath(QStringLiteral("blocker"));
    {
        // The inner block closes the file, which leaves an empty regular file where the settings
        // path needs a folder.
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString path = blocker + QStringLiteral("/settings.ini");
    auto defaults = SettingsUserDefaults::iniFile(path);
    SettingsSaveWatcher watcher(*defaults, clock, status, 500ms);

    defaults->set(DefaultsKeys::GestureRecognition::gestureEnabled, false);
    // The value is set in memory, but its write waits for the delay, so there is no result to
    // report yet.
    EXPECT_FALSE(status.saveFailure()) << "nothing is claimed either way before the write";
    clock.advance(500ms);
    ASSERT_TRUE(status.saveFailure());
    EXPECT_FALSE(status.saveFailure()->isEmpty());
    defaults->set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, 4.0);
    clock.advance(500ms);
    // Both writes failed, yet the second one changed nothing in the status, so the observer was
    // called once.
    EXPECT_EQ(reports, 1) << "a failure that goes on is reported once";

    // The folder can be written again: the next change writes everything and the report goes.
    ASSERT_TRUE(QFile::remove(blocker));
    // A folder now takes the name of the removed file, which makes the same settings path
    // writable.
    ASSERT_TRUE(QDir().mkpath(blocker));
    defaults->set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, 5.0);
    clock.advance(500ms);
    EXPECT_FALSE(status.saveFailure());
    // The second report is the failure being cleared.
    EXPECT_EQ(reports, 2);
    QSettings written(path, QSettings::IniFormat);
    // The flag was set only while writing failed. Finding it beside the newest timeout shows that
    // the failed change was carried along and not lost. The 4.0 set in between was replaced by
    // 5.0.
    EXPECT_EQ(written.value(DefaultsKeys::GestureRecognition::gestureEnabled.name).toString(), u"false");
    EXPECT_EQ(written.value(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds.name).toDouble(), 5.0);
}

TEST_F(SettingsSaveWatcherTest, AStoreSaveThatFailsIsReportedUntilAChangeSavesAgain) {
    InMemoryUserDefaults defaults;
    SettingsSaveWatcher watcher(defaults, clock, status, 500ms);
    // The test keeps its own pointer to the persistence, so that it can switch failures on and off
    // and look at what was stored.
    auto persistence = std::make_shared<sorvel::testing::InMemoryGesturePersistence>();
    auto appsPersistence = std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>();
    auto gestures = std::make_shared<GesturesStore>(persistence, clock, 500ms, LogChannel::disabled(), strings);
    RegisteredAppsStore apps(appsPersistence, gestures, defaults, clock, 500ms, LogChannel::disabled(), strings);
    // Until this call the watcher hears just the settings; the stores' saves are reported from
    // here on.
    watcher.watch(*gestures, apps);

    persistence->failSaves = true;
    gestures->add(GestureInfo::make(QStringLiteral("Up"), {GestureDirection::up}, {}, GestureScope::global()));
    clock.advance(500ms);
    ASSERT_TRUE(status.saveFailure());
    // The text of the failure reaches the status unchanged.
    EXPECT_EQ(*status.saveFailure(), u"disk full");

    // The applications saving well does not hide that the gestures did not.
    apps.add(AppInfo{QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), true, {}});
    // This save is due at 1,000 ms and succeeds while the gestures still wait for a good save.
    // Failures therefore have to be held per source: one shared flag would be cleared here.
    clock.advance(500ms);
    EXPECT_TRUE(status.saveFailure());

    persistence->failSaves = false;
    // The new change carries the whole list, so a single good save also stores "Up", whose own
    // save had failed.
    gestures->add(GestureInfo::make(QStringLiteral("Down"), {GestureDirection::down}, {}, GestureScope::global()));
    clock.advance(500ms);
    EXPECT_FALSE(status.saveFailure());
    EXPECT_EQ(persistence->stored().size(), 5) << "the retry saved both changes: three defaults and two added";
}

TEST_F(SettingsSaveWatcherTest, FailedSavesAreTriedAgainWithoutAnotherChangeAndTheNoticeGoesWhenOneGoesThrough) {
    QTemporaryDir directory;
    const QString blocker = directory.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto defaults = SettingsUserDefaults::iniFile(blocker + QStringLiteral("/settings.ini"));
    SettingsSaveWatcher watcher(*defaults, clock, status, 500ms);
    auto persistence = std::make_shared<sorvel::testing::InMemoryGesturePersistence>();
    auto gestures = std::make_shared<GesturesStore>(persistence, clock, 500ms, LogChannel::disabled(), strings);
    RegisteredAppsStore apps(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(), gestures,
                             *defaults, clock, 500ms, LogChannel::disabled(), strings);
    watcher.watch(*gestures, apps);
    // Lets any write that building the stores has started run out before failures are switched on.
    clock.advance(1s);

    persistence->failSaves = true;
    gestures->add(GestureInfo::make(QStringLiteral("Up"), {GestureDirection::up}, {}, GestureScope::global()));
    // Two sources fail at once here, the gestures and the settings file, so the notice may go when
    // both have recovered and not before.
    defaults->set(DefaultsKeys::GestureRecognition::gestureEnabled, false);
    clock.advance(500ms);
    ASSERT_TRUE(status.saveFailure());
    // Time alone must not clear the notice while the tries go on failing.
    clock.advance(10s);
    EXPECT_TRUE(status.saveFailure()) << "still failing";

    // The disk has room and the folder is back; the user changes nothing more.
    persistence->failSaves = false;
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    // However far the waits between tries have grown, none is longer than this, so both sources
    // get a try within the step.
    clock.advance(SaveScheduler::longestRetryDelay);
    EXPECT_FALSE(status.saveFailure());
    // The three default gestures and "Up".
    EXPECT_EQ(persistence->stored().size(), 4);
    // Neither source may keep a retry after its success, or it would go on waking the program for
    // nothing.
    EXPECT_FALSE(watcher.isRetryPending());
    EXPECT_FALSE(gestures->hasPendingSave());
}

TEST_F(SettingsSaveWatcherTest, StoredDataThatCouldNotBeReadIsToldOnceWithWhereItWasKept) {
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("settings.ini"));
    auto defaults = SettingsUserDefaults::iniFile(path);
    // The JSON breaks off inside a string, so it cannot be parsed.
    const QByteArray unreadable("[{\"name\": \"half a gesture");
    // This has to be stored before the gestures store is built, because the store reads its data
    // while it is constructed.
    defaults->setValue(DefaultsKeys::Stores::registeredGestures.name, unreadable);
    SettingsSaveWatcher watcher(*defaults, clock, status, 500ms);
    auto gestures = std::make_shared<GesturesStore>(std::make_shared<DefaultsGesturePersistence>(*defaults), clock,
                                                    500ms, LogChannel::disabled(), strings);
    RegisteredAppsStore apps(std::make_shared<DefaultsRegisteredAppsPersistence>(*defaults), gestures, *defaults, clock,
                             500ms, LogChannel::disabled(), strings);
    ASSERT_TRUE(gestures->unreadableDataBackupKey());
    // A value that is absent is not unreadable: an empty settings entry must not lead to a notice.
    EXPECT_FALSE(apps.unreadableDataBackupKey()) << "nothing was stored for the applications";
    // Counting starts again here, so that the final count covers the two watch calls alone.
    reports = 0;

    watcher.watch(*gestures, apps);
    // The notice names the kind of data, the key the copy is kept under and the settings file that
    // holds it.
    const QList<StorageStatus::KeptAsideData> told{
        {QStringLiteral("gestures"), *gestures->unreadableDataBackupKey(), defaults->location()}};
    EXPECT_EQ(status.unreadableDataKeptAside(), told);
    EXPECT_EQ(defaults->location(), path);
    // The copy keeps the exact bytes, so what is left of the data can still be recovered from it.
    EXPECT_EQ(defaults->value(told.front().backupKey).toByteArray(), unreadable) << "the copy holds what was stored";
    // Watching the same stores again must not repeat the notice.
    watcher.watch(*gestures, apps);
    EXPECT_EQ(reports, 1) << "told once";

    // Seen: the notice goes, and the next start finds nothing unreadable left to tell.
    status.dismissKeptAsideNotices();
    EXPECT_TRUE(status.unreadableDataKeptAside().isEmpty());
    // The clock has not moved in this test, so this result cannot depend on a delayed save.
    GesturesStore again(std::make_shared<DefaultsGesturePersistence>(*defaults), clock, 500ms, LogChannel::disabled(),
                        strings);
    EXPECT_FALSE(again.unreadableDataBackupKey());
}

TEST_F(SettingsSaveWatcherTest, DataThatCouldNotBeReadFromADamagedFileIsToldAsKeptInTheFilesCopy) {
    QTemporaryDir directory;
    auto defaults = SettingsUserDefaults::iniFile(directory.filePath(QStringLiteral("settings.ini")));
    defaults->setValue(DefaultsKeys::Stores::registeredGestures.name, QByteArray("[{\"name\": \"half a gesture"));
    // No file is made at this path; the test needs just its name.
    const QString copy = directory.filePath(QStringLiteral("settings.ini.damaged-20260301T093005Z"));
    // This must be set before the gestures store loads, since it decides where the store says the
    // unreadable data was kept.
    defaults->setKeptCopy(copy);
    SettingsSaveWatcher watcher(*defaults, clock, status, 500ms);
    auto gestures = std::make_shared<GesturesStore>(std::make_shared<DefaultsGesturePersistence>(*defaults), clock,
                                                    500ms, LogChannel::disabled(), strings);
    RegisteredAppsStore apps(std::make_shared<DefaultsRegisteredAppsPersistence>(*defaults), gestures, *defaults, clock,
                             500ms, LogChannel::disabled(), strings);
    watcher.watch(*gestures, apps);
    // Compared with the test above, the key is the original name and the place is the copied file,
    // because the data still stands there under its own name.
    const QList<StorageStatus::KeptAsideData> told{
        {QStringLiteral("gestures"), DefaultsKeys::Stores::registeredGestures.name, copy}};
    EXPECT_EQ(status.unreadableDataKeptAside(), told);
    // Both the unreadable value and a backup key for it would show up here.
    EXPECT_TRUE(defaults->names().isEmpty()) << "kept once, in the copy, and not again in the settings";
}

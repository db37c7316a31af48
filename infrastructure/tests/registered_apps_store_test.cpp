/*
 * Exercises the registered apps store together with a real gestures store, because seeding the
 * default apps also adds their preset gestures. Loading happens when the store is built, while
 * seeding is a separate call that records in the settings that it was done. The tests follow that
 * flag through a first run, an existing set, a failed save and corrupt data. Others cover which
 * changes are refused, which are saved, and the save made on destruction.
 */
#include "sorvel/infrastructure/registered_apps_store.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/testing/recording_log_sink.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;
using sorvel::testing::InMemoryGesturePersistence;
using sorvel::testing::InMemoryRegisteredAppsPersistence;

namespace {

// Leaves the required modifier keys empty, the same state that seeded apps have.
AppInfo app(const char *identifier, const char *name, bool enabled = true) {
    return AppInfo{QString::fromUtf8(identifier), QString::fromUtf8(name), enabled, {}};
}

QStringList identifiers(const AppInfoSet &apps) {
    QStringList result;
    for (const auto &element : apps) {
        result.append(element.bundleIdentifier);
    }
    return result;
}

// The gestures store logs to a disabled channel, so the recorded messages come from the apps store
// alone. It starts over empty persistence and so already holds the three global defaults, which is
// where the 3 in the gesture counts comes from.
struct RegisteredAppsStoreTest : ::testing::Test {
    foundation::ManualScheduler clock;
    sorvel::testing::RecordingLog log;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures = std::make_shared<GesturesStore>(
        std::make_shared<InMemoryGesturePersistence>(), clock, 0ms, LogChannel::disabled(), strings);

    // The settings passed here hold the seeding flag. A test that also keeps the apps in a file
    // passes the same settings object to the persistence, so both live side by side.
    std::unique_ptr<RegisteredAppsStore> makeStore(std::shared_ptr<RegisteredAppsPersistence> persistence,
                                                   UserDefaults &userDefaults, foundation::Duration debounce = 0ms) {
        return std::make_unique<RegisteredAppsStore>(std::move(persistence), gestures, userDefaults, clock, debounce,
                                                     log.channel(), strings);
    }
    std::unique_ptr<RegisteredAppsStore> makeStore(std::shared_ptr<RegisteredAppsPersistence> persistence) {
        return makeStore(std::move(persistence), defaults);
    }
};

} // namespace

TEST_F(RegisteredAppsStoreTest, FirstRunSeedsTheFileManagerAndBrowserWithTheirPresetGestures) {
    QTemporaryDir directory;
    auto fileDefaults = SettingsUserDefaults::iniFile(directory.filePath(QStringLiteral("d.ini")));
    auto store = makeStore(std::make_shared<DefaultsRegisteredAppsPersistence>(*fileDefaults), *fileDefaults);
    // Building the store does not seed; this call does.
    store->ensureDefaultApps();

    EXPECT_EQ(identifiers(store->apps()), (QStringList{AppConfiguration::Applications::finderBundleIdentifier,
                                                       AppConfiguration::Applications::safariBundleIdentifier}));
    for (const auto &seeded : store->apps()) {
        EXPECT_TRUE(seeded.isEnabled);
        EXPECT_TRUE(seeded.requiredModifierKeys.isEmpty());
    }
    // Preset gestures land in the shared gestures store, each set under the scope of its app's
    // identifier: four for the file manager and six for the browser.
    const auto files = gestures->gestures(GestureScope::app(AppConfiguration::Applications::finderBundleIdentifier));
    const auto browser = gestures->gestures(GestureScope::app(AppConfiguration::Applications::safariBundleIdentifier));
    ASSERT_EQ(files.size(), 4);
    ASSERT_EQ(browser.size(), 6);
    // The string table is empty, so the preset's name is the lookup key with its "Gestures:"
    // prefix.
    EXPECT_EQ(files.at(0).name, QStringLiteral("Gestures:gestures.presets.finder.new.tab"));
    EXPECT_EQ(browser.at(2).actions, QList<GestureAction>{GestureAction::core(
                                         ordane::Action::keyboardShortcut(QStringLiteral("Ctrl+Shift+T")))});
    EXPECT_EQ(browser.at(4).actions, QList<GestureAction>{GestureAction::core(
                                         ordane::Action::keyboardShortcut(QStringLiteral("Ctrl+Page Up")))});
    EXPECT_TRUE(fileDefaults->get(DefaultsKeys::Stores::didSeedDefaultApps));
    // With a zero debounce the seeded list is already in the file when the call returns.
    EXPECT_EQ(QJsonDocument::fromJson(*fileDefaults->get(DefaultsKeys::Stores::registeredApps)).array().size(), 2);
    EXPECT_TRUE(log.sink->messages(LogLevel::debug).contains(QStringLiteral("Successfully seeded 2 default apps")));

    // A second call changes nothing.
    int changes = 0;
    // Registered after the first seeding, so it counts only what the repeated call does.
    auto token = store->observeWillChange([&] { ++changes; });
    store->ensureDefaultApps();
    EXPECT_EQ(changes, 0);
    // Three global defaults plus the ten presets; a second round of presets would raise the total.
    EXPECT_EQ(gestures->allGestures().size(), 3 + 10);
}

TEST_F(RegisteredAppsStoreTest, AnExistingUsersSetIsNeverSeeded) {
    auto store =
        makeStore(std::make_shared<InMemoryRegisteredAppsPersistence>(QList<AppInfo>{app("org.kde.kate", "Kate")}));
    store->ensureDefaultApps();
    EXPECT_EQ(identifiers(store->apps()), QStringList{QStringLiteral("org.kde.kate")});
    // The flag is set even though nothing was seeded. The gesture count of three confirms that no
    // presets were added either.
    EXPECT_TRUE(defaults.get(DefaultsKeys::Stores::didSeedDefaultApps));
    EXPECT_EQ(gestures->allGestures().size(), 3);
}

TEST_F(RegisteredAppsStoreTest, SeedingWhoseSaveFailsStillAddsPresetsButSeedsAgainLater) {
    auto persistence = std::make_shared<InMemoryRegisteredAppsPersistence>();
    // The save fails, so memory and storage part ways: both apps and all ten presets exist in
    // memory, but nothing is stored.
    persistence->failSaves = true;
    auto store = makeStore(persistence);
    store->ensureDefaultApps();
    EXPECT_EQ(store->apps().size(), 2);
    EXPECT_EQ(gestures->allGestures().size(), 13);
    // The flag is set only after a successful save. Left unset, it lets a later start seed the
    // apps that were never written.
    EXPECT_FALSE(defaults.get(DefaultsKeys::Stores::didSeedDefaultApps));
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Failed to save default apps: disk full")});
}

TEST_F(RegisteredAppsStoreTest, ChangesAreRefusedOrAppliedAsTheRulesSay) {
    // The third entry repeats an identifier. The first one wins, so "A" keeps its name, while the
    // logged count of three is taken before the repeat is dropped.
    auto persistence = std::make_shared<InMemoryRegisteredAppsPersistence>(
        QList<AppInfo>{app("a.app", "A"), app("b.app", "B"), app("a.app", "A again")});
    auto store = makeStore(persistence);
    EXPECT_EQ(identifiers(store->apps()), (QStringList{QStringLiteral("a.app"), QStringLiteral("b.app")}));
    EXPECT_EQ(log.sink->messages(LogLevel::debug).first(), QStringLiteral("Loaded 3 registered apps"));
    int assignments = 0;
    auto token = store->observeApps([&](const AppInfoSet &) { ++assignments; });

    // Identity is the identifier alone, so another display name does not make this a new app, nor
    // does it rename the stored one.
    EXPECT_FALSE(store->add(app("a.app", "Another name")));
    EXPECT_EQ(store->app(QStringLiteral("a.app"))->displayName, QStringLiteral("A"));
    EXPECT_EQ(log.sink->messages(LogLevel::warning),
              QStringList{QStringLiteral("Duplicate app registration attempted: a.app")});
    // This one assignment is the delivery of the current set on subscribing. The refused addition
    // did not cause another.
    EXPECT_EQ(assignments, 1);

    // Answers whether the app is registered, not whether anything changed: true for an app that is
    // already enabled, false for an unknown one.
    EXPECT_TRUE(store->setEnabled(true, app("a.app", "")));
    EXPECT_FALSE(store->setEnabled(false, app("unknown", "")));
    store->setModifierKeys(RequiredModifierKeys::none(), app("a.app", ""));
    store->remove(app("unknown", ""));
    // The count rises by one over the four calls above, yet none of them leads to a save.
    EXPECT_EQ(assignments, 2);
    EXPECT_EQ(persistence->saveAttempts, 0);

    // The argument serves to name the app. Its display name is not copied, so the stored app is
    // still called "B" below.
    EXPECT_TRUE(store->setEnabled(false, app("b.app", "ignored")));
    store->setModifierKeys(RequiredModifierKeys::option(), app("b.app", ""));
    const auto b = *store->app(QStringLiteral("b.app"));
    EXPECT_FALSE(b.isEnabled);
    EXPECT_EQ(b.requiredModifierKeys, RequiredModifierKeys::option());
    EXPECT_EQ(b.displayName, QStringLiteral("B"));
    EXPECT_TRUE(store->add(app("c.app", "C")));
    store->remove(app("a.app", ""));
    EXPECT_EQ(identifiers(store->apps()), (QStringList{QStringLiteral("b.app"), QStringLiteral("c.app")}));
    EXPECT_FALSE(store->contains(QStringLiteral("a.app")));
    // One save for each of the four real changes: disabling "b.app", setting its modifier keys,
    // adding "c.app" and removing "a.app".
    EXPECT_EQ(persistence->saveAttempts, 4);
    EXPECT_EQ(persistence->stored().size(), 2);
}

TEST_F(RegisteredAppsStoreTest, CorruptStoredAppsAreKeptAsideAndTheDefaultsReturn) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("d.ini"));
    // The closing bracket of the array is absent, so this is not valid JSON and cannot be parsed
    // at all.
    const QByteArray corrupt("[{\"bundleIdentifier\": \"x\"}");
    {
        auto fileDefaults = SettingsUserDefaults::iniFile(path);
        fileDefaults->set(DefaultsKeys::Stores::registeredApps, std::optional(corrupt));
        // Settings of a user who was seeded before. If the flag survived the failed load, the
        // defaults would never come back.
        fileDefaults->set(DefaultsKeys::Stores::didSeedDefaultApps, true);
        auto store = makeStore(std::make_shared<DefaultsRegisteredAppsPersistence>(*fileDefaults), *fileDefaults);
        EXPECT_TRUE(store->apps().isEmpty());
        // The failed load leaves the set empty and withdraws the flag, which is what allows the
        // seeding further down.
        EXPECT_FALSE(fileDefaults->get(DefaultsKeys::Stores::didSeedDefaultApps));
        EXPECT_TRUE(log.sink->messages(LogLevel::error).first().startsWith(QStringLiteral("Failed to load apps: ")));
        EXPECT_TRUE(log.sink->messages(LogLevel::notice)
                        .first()
                        .contains(DefaultsKeys::Stores::registeredAppsUnreadableBackup.name));
        store->ensureDefaultApps();
        EXPECT_EQ(store->apps().size(), 2);
    }
    // Opened after the store and the first settings object are gone, so the checks see what was
    // really written to the file.
    auto reopened = SettingsUserDefaults::iniFile(path);
    QByteArray kept;
    for (const auto &name : reopened->names()) {
        // The part after the dot is not known here, so the backup is found by the start of its
        // name.
        if (name.startsWith(DefaultsKeys::Stores::registeredAppsUnreadableBackup.name + u'.')) {
            kept = reopened->value(name).toByteArray();
        }
    }
    EXPECT_EQ(kept, corrupt);
    EXPECT_EQ(DefaultsRegisteredAppsPersistence(*reopened).load().size(), 2);
    // The second seeding was saved and has set the flag again.
    EXPECT_TRUE(reopened->get(DefaultsKeys::Stores::didSeedDefaultApps));
}

// The clock is never advanced, so the 500ms wait does not run out. The single save at the end
// comes from destroying the store and contains both additions.
TEST_F(RegisteredAppsStoreTest, DebouncedSavesAreFlushedWhenTheStoreGoes) {
    auto persistence = std::make_shared<InMemoryRegisteredAppsPersistence>();
    {
        auto store = makeStore(persistence, defaults, 500ms);
        store->add(app("a.app", "A"));
        store->add(app("b.app", "B"));
        EXPECT_EQ(persistence->saveAttempts, 0);
    }
    EXPECT_EQ(persistence->saveAttempts, 1);
    EXPECT_EQ(persistence->stored().size(), 2);
}

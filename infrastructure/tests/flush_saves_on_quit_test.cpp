/*
 * Tests the final flush of the stores while the process exits: pending changes are written at
 * once, a failure reaches the log, and neither the storage status nor the observers of the
 * defaults hear of it. Both stores share a manual clock and a 500 ms delay, so the changes made
 * after the setup are still waiting when flushSavesAtExit is called.
 */
#include "sorvel/infrastructure/flush_saves_on_quit.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/testing/recording_log_sink.h"
#include "sorvel/infrastructure/settings_save_watcher.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;
using pellum::GestureDirection;

TEST(FlushSavesAtExit, WritesWhatIsPendingAndTellsOnlyTheLogWhenItFails) {
    foundation::ManualScheduler clock;
    sorvel::testing::RecordingLog log;
    InMemoryUserDefaults defaults;
    StorageStatus status;
    SettingsSaveWatcher watcher(defaults, clock, status, 500ms);
    auto strings = std::make_shared<sorvel::testing::TableStringLookup>();
    auto persistence = std::make_shared<sorvel::testing::InMemoryGesturePersistence>();
    auto appsPersistence = std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>();
    auto gestures = std::make_shared<GesturesStore>(persistence, clock, 500ms, log.channel(), strings);
    auto apps = std::make_shared<RegisteredAppsStore>(appsPersistence, gestures, defaults, clock, 500ms, log.channel(),
                                                      strings);
    watcher.watch(*gestures, *apps);
    // One second is longer than the 500 ms delays, so work left over from the setup is done before
    // the test makes its own changes.
    clock.advance(1s);

    // While exit() runs, what hears of the outcome is a window's: touching it then crashes the process.
    int windowTouches = 0;
    const auto statusWatch = status.observe([&] { ++windowTouches; });
    const auto defaultsWatch = defaults.observe([&](const QString &) { ++windowTouches; });
    // Only the gestures' persistence fails. The apps have their own, which shows that one failed
    // store does not keep the other from being written.
    persistence->failSaves = true;
    gestures->add(GestureInfo::make(QStringLiteral("Up"), {GestureDirection::up}, {}, GestureScope::global()));
    apps->add(AppInfo{QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), true, {}});
    // Adding may notify the observers too, so the count and the log are cleared to leave just what
    // the flush does.
    windowTouches = 0;
    log.sink->clear();

    flushSavesAtExit(gestures, apps, &defaults, log.channel());
    EXPECT_EQ(windowTouches, 0);
    EXPECT_FALSE(status.saveFailure());
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Failed to save after debounce: disk full")});
    EXPECT_EQ(appsPersistence->stored().size(), 1) << "what could be written was";
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing is left to run later, when the process is gone";

    // Stores already gone are skipped.
    gestures.reset();
    apps.reset();
    // Both pointers are null after the reset and the defaults are passed as null, so the call must
    // cope with having nothing to write.
    flushSavesAtExit(gestures, apps, nullptr, log.channel());
}

/*
 * Checks that when the exit hook for a lost display runs and the save fails, the save is tried
 * exactly once and no observer of the storage status is called, so the banner stays empty. Time
 * moves only when the test advances the scheduler, which separates saves made at exit from delayed
 * ones.
 */
#include "shell/save_on_display_loss.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/infrastructure/settings_save_watcher.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "sorvel/ui/storage_status_banner.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;

TEST(SaveOnDisplayLoss, AFailingSaveAtExitTouchesNoWindowAndIsOnlyLogged) {
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    StorageStatus status;
    auto strings = std::make_shared<sorvel::testing::TableStringLookup>();
    ui::StorageStatusBanner banner(status, strings);
    SettingsSaveWatcher watcher(defaults, scheduler, status, 500ms);
    auto persistence = std::make_shared<sorvel::testing::InMemoryGesturePersistence>();
    auto gestures = std::make_shared<GesturesStore>(persistence, scheduler, 500ms, LogChannel::disabled(), strings);
    auto apps =
        std::make_shared<RegisteredAppsStore>(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(),
                                              gestures, defaults, scheduler, 500ms, LogChannel::disabled(), strings);
    watcher.watch(*gestures, *apps);
    // Runs past the 500 ms delay, so that work left from construction is over before attempts are
    // counted.
    scheduler.advance(1s);
    ASSERT_TRUE(banner.text().isEmpty());

    const int attemptsBefore = persistence->saveAttempts;
    persistence->failSaves = true;
    // The scheduler is not advanced after this change, so a save waiting on it cannot run and be
    // mistaken for the hook's.
    gestures->add(GestureInfo::make(QStringLiteral("Up"), {pellum::GestureDirection::up}, {}, GestureScope::global()));
    int windowTouches = 0;
    const auto watching = status.observe([&] { ++windowTouches; });
    {
        shell::SaveOnDisplayLoss hook(shell::saveBeforeExit({}, gestures, apps, &defaults));
        // What exit() runs when the X server went away; the banner's label must not be driven from it.
        shell::SaveOnDisplayLoss::runArmed();
    }
    EXPECT_EQ(persistence->saveAttempts, attemptsBefore + 1) << "the change was tried";
    EXPECT_EQ(windowTouches, 0);
    EXPECT_TRUE(banner.text().isEmpty());
}

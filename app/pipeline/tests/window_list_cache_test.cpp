#include "pipeline/window_list_cache.h"

#include "foundation/manual_scheduler.h"
#include "tavlo/testing/window_list_doubles.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using tavlo::testing::FakeWindowListProvider;
using tavlo::testing::WindowEntrySpec;

constexpr tavlo::WindowListOptions onScreen = tavlo::WindowListOption::onScreenOnly;

QList<tavlo::WindowListEntry> windows(quint32 number) {
    WindowEntrySpec spec;
    spec.bounds = tavlo::Rect{0, 0, 100, 100};
    spec.number = number;
    return {spec.entry()};
}

struct WindowListCacheTest : ::testing::Test {
    foundation::ManualScheduler scheduler;
    std::shared_ptr<FakeWindowListProvider> source = std::make_shared<FakeWindowListProvider>(windows(1));
    WindowListCache cache{source, scheduler};
};

TEST_F(WindowListCacheTest, WithoutChangeReportsEveryCallReadsTheSource) {
    cache.list(onScreen, 0);
    source->setEntries(windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(source->calls(), 2);
}

TEST_F(WindowListCacheTest, ATrustedListIsReadAheadAndAnsweredFromMemoryUntilWindowsChange) {
    cache.keep(onScreen, 0);
    cache.startTrusting();
    cache.windowsChanged();
    scheduler.runPending();
    ASSERT_EQ(source->calls(), 1);

    source->setEntries(windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(1));
    EXPECT_EQ(source->calls(), 1);

    // A change reported: the list asked for before the refresh is read live, the refresh reads it again.
    cache.windowsChanged();
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    source->setEntries(windows(3));
    scheduler.advance(WindowListCache::refreshInterval);
    EXPECT_EQ(cache.list(onScreen, 0), windows(3));
    EXPECT_EQ(source->calls(), 3);

    // Other options are a list of their own.
    EXPECT_EQ(cache.list(tavlo::WindowListOption::all, 0), windows(3));
    EXPECT_EQ(source->calls(), 4);
}

TEST_F(WindowListCacheTest, ChangesThatKeepComingAreReadAtMostOncePerInterval) {
    cache.keep(onScreen, 0);
    cache.startTrusting();
    // A window dragged across the screen: a change every 10 ms for a second.
    for (int step = 0; step < 100; ++step) {
        cache.windowsChanged();
        scheduler.advance(std::chrono::milliseconds(10));
    }
    scheduler.advance(WindowListCache::refreshInterval);
    EXPECT_GE(source->calls(), 9);
    EXPECT_LE(source->calls(), 11);
    // The last change was read.
    source->setEntries(windows(2));
    cache.windowsChanged();
    scheduler.advance(WindowListCache::refreshInterval);
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
}

TEST_F(WindowListCacheTest, AnUnavailableListIsKeptAsUnavailableUntilTheNextChange) {
    source->setEntries(std::nullopt);
    cache.startTrusting();
    EXPECT_EQ(cache.list(onScreen, 0), std::nullopt);
    source->setEntries(windows(1));
    EXPECT_EQ(cache.list(onScreen, 0), std::nullopt);
    cache.windowsChanged();
    EXPECT_EQ(cache.list(onScreen, 0), windows(1));
}

TEST_F(WindowListCacheTest, OnceChangesAreNoLongerReportedNothingIsAnsweredFromMemory) {
    cache.startTrusting();
    cache.list(onScreen, 0);
    cache.windowsChanged();
    cache.stopTrusting();
    scheduler.advance(WindowListCache::refreshInterval);
    EXPECT_EQ(source->calls(), 1);
    source->setEntries(windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(source->calls(), 3);
}

} // namespace
} // namespace sorvel

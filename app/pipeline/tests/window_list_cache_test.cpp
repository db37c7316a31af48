#include "pipeline/window_list_cache.h"

#include "tavlo/testing/window_list_doubles.h"

#include <gtest/gtest.h>

#include <utility>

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
    std::shared_ptr<FakeWindowListProvider> source = std::make_shared<FakeWindowListProvider>(windows(1));
    WindowListCache cache{source};
};

TEST_F(WindowListCacheTest, WithoutChangeReportsEveryCallReadsTheSource) {
    cache.list(onScreen, 0);
    source->setEntries(windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(source->calls(), 2);
}

TEST_F(WindowListCacheTest, ATrustedListIsReadWhenAskedForAfterAChangeAndAnsweredFromMemoryUntilTheNext) {
    cache.startTrusting();
    EXPECT_EQ(source->calls(), 0);
    EXPECT_EQ(cache.list(onScreen, 0), windows(1));
    source->setEntries(windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(1));
    EXPECT_EQ(source->calls(), 1);

    // A window dragged across the screen, a hundred changes: nothing is read until someone asks, then once.
    for (int change = 0; change < 100; ++change) {
        cache.windowsChanged();
    }
    EXPECT_EQ(source->calls(), 1);
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(source->calls(), 2);

    // Other options are a list of their own.
    EXPECT_EQ(cache.list(tavlo::WindowListOption::all, 0), windows(2));
    EXPECT_EQ(source->calls(), 3);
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
    cache.stopTrusting();
    source->setEntries(windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(cache.list(onScreen, 0), windows(2));
    EXPECT_EQ(source->calls(), 3);
}

// Changes are learnt when a list is wanted: the cache asks before every reading, so that a change told then (any
// reader, at a press or not) is in the list it answers.
TEST_F(WindowListCacheTest, AChangeToldWhenAskedBeforeAReadingIsInThatReading) {
    int asked = 0;
    bool changed = false;
    std::shared_ptr<WindowListCache> asking;
    asking = std::make_shared<WindowListCache>(source, [&] {
        ++asked;
        if (std::exchange(changed, false)) {
            asking->windowsChanged();
        }
    });
    asking->startTrusting();
    EXPECT_EQ(asking->list(onScreen, 0), windows(1));
    source->setEntries(windows(2));
    EXPECT_EQ(asking->list(onScreen, 0), windows(1));
    changed = true;
    EXPECT_EQ(asking->list(onScreen, 0), windows(2));
    EXPECT_EQ(asking->list(onScreen, 0), windows(2));
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(source->calls(), 2);
}

} // namespace
} // namespace sorvel

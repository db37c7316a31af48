#include "foundation/freed_memory.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

namespace {

struct HandBackFixture {
    foundation::ManualScheduler scheduler;
    int releases = 0;
    foundation::FreedMemoryHandBack handBack{scheduler, [this] { ++releases; }};
};

} // namespace

TEST(FreedMemoryHandBack, ReleasesOnceOnALaterTurnAfterALargeChange) {
    HandBackFixture fixture;
    fixture.handBack.afterChangeOf(foundation::FreedMemoryHandBack::largeChange);
    fixture.handBack.afterChangeOf(5'000);
    fixture.handBack.request();
    EXPECT_EQ(fixture.releases, 0) << "not inside the change";
    EXPECT_EQ(fixture.scheduler.runPending(), 1);
    EXPECT_EQ(fixture.releases, 1);
    EXPECT_EQ(fixture.scheduler.runPending(), 0);
    EXPECT_EQ(fixture.releases, 1) << "once per request";

    fixture.handBack.request();
    fixture.scheduler.runPending();
    EXPECT_EQ(fixture.releases, 2) << "a later large change releases again";
}

TEST(FreedMemoryHandBack, LeavesAnIdleProgramAndSmallChangesAlone) {
    HandBackFixture fixture;
    fixture.handBack.afterChangeOf(0);
    fixture.handBack.afterChangeOf(foundation::FreedMemoryHandBack::largeChange - 1);
    EXPECT_FALSE(fixture.handBack.isPending());
    EXPECT_EQ(fixture.scheduler.pendingCount(), 0) << "nothing scheduled, so nothing wakes the loop";
    fixture.scheduler.advance(std::chrono::hours(24));
    EXPECT_EQ(fixture.releases, 0);
}

TEST(FreedMemoryHandBack, ADestroyedHandBackReleasesNothing) {
    foundation::ManualScheduler scheduler;
    int releases = 0;
    {
        foundation::FreedMemoryHandBack handBack(scheduler, [&] { ++releases; });
        handBack.request();
    }
    scheduler.runPending();
    EXPECT_EQ(releases, 0);
}

TEST(FreedMemoryHandBack, TheLiveReleaseRunsWhereTheAllocatorHasOne) {
#if defined(__GLIBC__)
    EXPECT_TRUE(foundation::releaseFreedHeap());
#else
    EXPECT_FALSE(foundation::releaseFreedHeap());
#endif
}

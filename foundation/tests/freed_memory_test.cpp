#include "foundation/freed_memory.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstdlib>
#endif

namespace {

struct HandBackFixture {
    foundation::ManualScheduler scheduler;
    int releases = 0;
    // Comes after the counter its callback writes to and the scheduler it posts on, so both
    // outlive it.
    foundation::FreedMemoryHandBack handBack{scheduler, [this] { ++releases; }};
};

} // namespace

TEST(FreedMemoryHandBack, ReleasesOnceOnALaterTurnAfterALargeChange) {
    HandBackFixture fixture;
    // The threshold itself counts as large; the test below takes one less as the biggest small
    // change.
    fixture.handBack.afterChangeOf(foundation::FreedMemoryHandBack::largeChange);
    fixture.handBack.afterChangeOf(5'000);
    fixture.handBack.request();
    EXPECT_EQ(fixture.releases, 0) << "not inside the change";
    // Three askings before this turn folded into a single task, so the scheduler reports one run.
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
    // The scheduler outlives the hand-back here, so a task that was not cancelled would still run
    // and count.
    scheduler.runPending();
    EXPECT_EQ(releases, 0);
}

TEST(FreedMemoryHandBack, TheLiveReleaseRunsWhereTheAllocatorHasOne) {
#if defined(__GLIBC__)
    EXPECT_TRUE(foundation::releaseFreedHeap());
#else
    // Without glibc, false is the expected answer and not a failed release.
    EXPECT_FALSE(foundation::releaseFreedHeap());
#endif
}

#if defined(__GLIBC__)
// Once a block of some megabytes was freed, glibc would serve the next large block from the heap; kept out of it,
// the block is mapped on its own and goes back to the system when freed.
TEST(KeepLargeBlocksOutOfTheHeap, ABlockAfterALargerOneFreedIsStillMappedOnItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#endif
#endif
    ASSERT_TRUE(foundation::keepLargeBlocksOutOfTheHeap());
    // Reads how many bytes glibc currently holds in blocks mapped on their own, so a block served
    // from the heap leaves the figure unchanged.
    const auto mapped = [] { return static_cast<qint64>(mallinfo2().hblkhd); };
    // Freeing a mapped block normally raises glibc's mapping threshold to about its size; at 8
    // MiB, the 2 MiB block below would then come from the heap.
    free(malloc(8 * 1024 * 1024));
    const qint64 before = mapped();
    void *block = malloc(2 * 1024 * 1024);
    ASSERT_NE(block, nullptr);
    static_cast<char *>(block)[0] = 1;
    // The mapping also holds malloc's header and is rounded up to whole pages, so it grows by more
    // than the 2 MiB asked for; an exact comparison would fail.
    EXPECT_GE(mapped() - before, 2 * 1024 * 1024);
    free(block);
    EXPECT_EQ(mapped(), before) << "given back when freed";
}
#endif

/*
 * Checks that a wait ends just once, by its deadline, by an answer or by cancelling, and that
 * finish() answers true only for an answer that arrives while it still waits. Time moves only when
 * a test advances the manual scheduler.
 */
#include "foundation/bounded_wait.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

struct BoundedWaitFixture {
    foundation::ManualScheduler scheduler;
    int timeouts = 0;
    // Declared last because it is built from the scheduler, and its callback counts into the field
    // above; it is also destroyed first.
    foundation::BoundedWait wait{scheduler, 5s, [this] { ++timeouts; }};
};

} // namespace

TEST(BoundedWait, TheDeadlineEndsTheWaitOnceAndRefusesTheLateAnswer) {
    BoundedWaitFixture fixture;
    fixture.scheduler.advance(4999ms);
    EXPECT_TRUE(fixture.wait.isWaiting());
    EXPECT_EQ(fixture.timeouts, 0);
    // 4999 ms and 1 ms make exactly 5 s, so the deadline itself already counts as too late.
    fixture.scheduler.advance(1ms);
    EXPECT_FALSE(fixture.wait.isWaiting());
    EXPECT_EQ(fixture.timeouts, 1);
    EXPECT_FALSE(fixture.wait.finish());
    fixture.scheduler.advance(1h);
    EXPECT_EQ(fixture.timeouts, 1);
}

TEST(BoundedWait, AnAnswerInTimeEndsTheWaitAndStopsTheDeadline) {
    BoundedWaitFixture fixture;
    fixture.scheduler.advance(1s);
    EXPECT_TRUE(fixture.wait.finish());
    EXPECT_FALSE(fixture.wait.finish());
    fixture.scheduler.advance(1h);
    EXPECT_EQ(fixture.timeouts, 0);
    EXPECT_EQ(fixture.scheduler.pendingCount(), 0);
}

TEST(BoundedWait, CancelEndsAtOnceAndRefusesTheLateAnswer) {
    BoundedWaitFixture fixture;
    fixture.wait.cancel();
    EXPECT_FALSE(fixture.wait.isWaiting());
    EXPECT_FALSE(fixture.wait.finish());
    fixture.scheduler.advance(1h);
    EXPECT_EQ(fixture.timeouts, 0);
}

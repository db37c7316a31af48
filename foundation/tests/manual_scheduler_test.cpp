/*
 * Checks the manual scheduler that lets other tests control time. Tasks run only inside advance()
 * or runPending(), in order of due time, and the handle of a scheduled task decides whether it
 * stays alive: cancelling or destroying it drops the task, detaching lets it run on its own.
 */
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;
using foundation::ManualScheduler;
using foundation::ScheduledTask;

TEST(ManualScheduler, RunsTasksInDueOrderAtTheirDueTime) {
    ManualScheduler scheduler;
    const auto start = scheduler.now();
    std::string order;
    std::vector<foundation::Duration> seenAt;
    // Scheduled first but due last, so the order "abc" shows sorting by due time; the two 10 ms
    // tasks keep the order they were scheduled in.
    auto late = scheduler.schedule(30ms, [&] { order += 'c'; seenAt.push_back(scheduler.now() - start); });
    auto early = scheduler.schedule(10ms, [&] { order += 'a'; seenAt.push_back(scheduler.now() - start); });
    auto sameTime = scheduler.schedule(10ms, [&] { order += 'b'; seenAt.push_back(scheduler.now() - start); });

    EXPECT_EQ(scheduler.runPending(), 0);
    EXPECT_EQ(scheduler.advance(20ms), 2);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(scheduler.now() - start, 20ms);
    // The clock goes from 20 ms to 40 ms, yet the task sees 30 ms, its own due time, rather than
    // the end of the step.
    EXPECT_EQ(scheduler.advance(20ms), 1);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(seenAt, (std::vector<foundation::Duration>{10ms, 10ms, 30ms}));
}

TEST(ManualScheduler, CancelledAndDestroyedHandlesDoNotRun) {
    ManualScheduler scheduler;
    int runs = 0;
    auto cancelled = scheduler.schedule(1ms, [&] { ++runs; });
    cancelled.cancel();
    { auto dropped = scheduler.schedule(1ms, [&] { ++runs; }); }
    auto detached = scheduler.schedule(1ms, [&] { ++runs; });
    detached.detach();
    // Only the detached task is left of the three.
    EXPECT_EQ(scheduler.pendingCount(), 1);
    scheduler.advance(5ms);
    EXPECT_EQ(runs, 1);
}

TEST(ManualScheduler, TasksScheduledByTasksForNowRunInTheSamePass) {
    ManualScheduler scheduler;
    int runs = 0;
    // Kept outside the callback, because a handle local to it would be destroyed on return and
    // cancel the inner task before it ran.
    ScheduledTask inner;
    auto outer = scheduler.post([&] { inner = scheduler.post([&] { ++runs; }); });
    EXPECT_EQ(runs, 0);
    scheduler.runPending();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(inner.isPending());
}

TEST(ManualScheduler, ReportsTheNextDelay) {
    ManualScheduler scheduler;
    // With nothing scheduled there is no delay to report, which differs from a delay of zero.
    EXPECT_FALSE(scheduler.nextDelay());
    auto task = scheduler.schedule(250ms, [] {});
    EXPECT_EQ(scheduler.nextDelay(), foundation::Duration(250ms));
}

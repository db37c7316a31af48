/*
 * Drives a debouncer with a manual clock to pin down when its callback runs. A trigger starts or
 * restarts the delay, flush() runs a waiting call at once, and destruction drops it. With a
 * maximum wait, a stream of triggers that would otherwise postpone the run without end is cut off,
 * counted from the first trigger of the burst.
 */
#include "foundation/debouncer.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

TEST(Debouncer, RunsOnceAfterTriggersStopAndFlushRunsPendingAtOnce) {
    foundation::ManualScheduler scheduler;
    int runs = 0;
    foundation::Debouncer debouncer(scheduler, 500ms, [&] { ++runs; });

    debouncer.trigger();
    scheduler.advance(400ms);
    debouncer.trigger();
    // 800 ms have passed since the first trigger but only 400 ms since the second, which moved the
    // due time from 500 ms to 900 ms.
    scheduler.advance(400ms);
    EXPECT_EQ(runs, 0);
    scheduler.advance(100ms);
    EXPECT_EQ(runs, 1);

    debouncer.trigger();
    EXPECT_TRUE(debouncer.flush());
    EXPECT_EQ(runs, 2);
    // Nothing waits any more, so flush() answers false and does not run the callback again.
    EXPECT_FALSE(debouncer.flush());
    scheduler.advance(1s);
    EXPECT_EQ(runs, 2);
}

TEST(Debouncer, DestroyedDebouncerNeverRuns) {
    foundation::ManualScheduler scheduler;
    int runs = 0;
    {
        foundation::Debouncer debouncer(scheduler, 50ms, [&] { ++runs; });
        debouncer.trigger();
    }
    // Goes well past the 50 ms delay, so a task left behind by the destroyed debouncer would show
    // up as a run.
    scheduler.advance(1s);
    EXPECT_EQ(runs, 0);
}

TEST(Debouncer, AStreamOfTriggersStillRunsAtMostMaxWaitAfterTheFirst) {
    struct Row {
        std::chrono::milliseconds interval;
        std::vector<std::chrono::milliseconds> expectedRuns;
    };
    // Triggers every `interval` for 5 s; each run starts a new burst at the next trigger.
    for (const auto &row : {Row{5ms, {2000ms, 4000ms}}, Row{300ms, {2000ms, 4100ms}}, Row{450ms, {2000ms, 4250ms}}}) {
        foundation::ManualScheduler scheduler;
        const auto origin = scheduler.now();
        std::vector<std::chrono::milliseconds> runs;
        foundation::Debouncer debouncer(
            scheduler, 500ms,
            [&] { runs.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - origin)); },
            2s);
        // Every interval is shorter than the 500 ms delay, so only the maximum wait can cause a
        // run. At 300 ms the first burst starts at 0 and runs at 2000; the next trigger comes at
        // 2100, so the second run falls at 4100. At 450 ms the next trigger is at 2250, giving
        // 4250.
        for (auto elapsed = 0ms; elapsed < 5s; elapsed += row.interval) {
            debouncer.trigger();
            scheduler.advance(row.interval);
        }
        EXPECT_EQ(runs, row.expectedRuns) << "every " << row.interval.count() << " ms";
        EXPECT_TRUE(debouncer.isPending()) << "the tail of the stream still waits";
    }
}

TEST(Debouncer, MaxWaitNeverRunsEarlierThanTheDelayWouldAfterAQuietBurst) {
    foundation::ManualScheduler scheduler;
    int runs = 0;
    foundation::Debouncer debouncer(
        scheduler, 500ms, [&] { ++runs; }, 2s);
    debouncer.trigger();
    scheduler.advance(499ms);
    EXPECT_EQ(runs, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(runs, 1);
    // A burst after a run is measured from its own first trigger, and a flush ends the burst too.
    scheduler.advance(10s);
    debouncer.trigger();
    EXPECT_TRUE(debouncer.flush());
    debouncer.trigger();
    // The delay counts from the trigger after the flush, so the third run is due 500 ms later and
    // not before.
    scheduler.advance(499ms);
    EXPECT_EQ(runs, 2);
    scheduler.advance(1ms);
    EXPECT_EQ(runs, 3);
}

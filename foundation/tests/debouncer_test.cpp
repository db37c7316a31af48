#include "foundation/debouncer.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Debouncer, RunsOnceAfterTriggersStopAndFlushRunsPendingAtOnce) {
    foundation::ManualScheduler scheduler;
    int runs = 0;
    foundation::Debouncer debouncer(scheduler, 500ms, [&] { ++runs; });

    debouncer.trigger();
    scheduler.advance(400ms);
    debouncer.trigger();
    scheduler.advance(400ms);
    EXPECT_EQ(runs, 0);
    scheduler.advance(100ms);
    EXPECT_EQ(runs, 1);

    debouncer.trigger();
    EXPECT_TRUE(debouncer.flush());
    EXPECT_EQ(runs, 2);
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
    scheduler.advance(1s);
    EXPECT_EQ(runs, 0);
}

/*
 * Checks that three requests made before the scheduler runs give one delivery, not made inside
 * request(), and that a request after that delivery gives another.
 */
#include "foundation/coalescer.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

TEST(Coalescer, DeliversOncePerTurn) {
    foundation::ManualScheduler scheduler;
    int deliveries = 0;
    foundation::Coalescer coalescer(scheduler, [&] { ++deliveries; });
    coalescer.request();
    coalescer.request();
    coalescer.request();
    EXPECT_EQ(deliveries, 0);
    scheduler.runPending();
    EXPECT_EQ(deliveries, 1);
    coalescer.request();
    scheduler.runPending();
    EXPECT_EQ(deliveries, 2);
}

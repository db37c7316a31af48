#include "foundation/qt_scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

using foundation::QtScheduler;

// Zero-delay tasks only: the live scheduler is checked for ordering and cancellation, never for timing.
TEST(QtScheduler, RunsPostedTasksOnTheEventLoopAndHonoursCancel) {
    QtScheduler scheduler;
    std::vector<int> order;
    auto first = scheduler.post([&] { order.push_back(1); });
    auto cancelled = scheduler.post([&] { order.push_back(2); });
    auto last = scheduler.post([&] { order.push_back(3); });
    cancelled.cancel();
    EXPECT_TRUE(order.empty());
    QEventLoop loop;
    auto quit = scheduler.post([&] { loop.quit(); });
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_FALSE(first.isPending());
}

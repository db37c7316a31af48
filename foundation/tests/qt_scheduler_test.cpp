#include "foundation/qt_scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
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

TEST(QtScheduler, RunsEndOfTurnTasksBeforeTheLoopWaitsWithoutAnEventOfTheirOwn) {
    QtScheduler scheduler;
    std::vector<int> order;
    auto cancelled = scheduler.postAtEndOfTurn([&] { order.push_back(0); });
    auto first = scheduler.postAtEndOfTurn([&] { order.push_back(1); });
    cancelled.cancel();
    // No event stands for them: delivering every posted event runs nothing.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(order.empty());

    QEventLoop loop;
    auto last = scheduler.postAtEndOfTurn([&] {
        order.push_back(2);
        // Asked for while the end-of-turn tasks run, it gets a turn of its own instead of waiting for a wake-up.
        scheduler
            .postAtEndOfTurn([&] {
                order.push_back(3);
                loop.quit();
            })
            .detach();
    });
    // Only a guard against a hang: the loop quits long before.
    QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

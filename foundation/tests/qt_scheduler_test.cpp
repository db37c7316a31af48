#include "foundation/qt_scheduler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// A cancelled delay leaves no timer behind to wake the loop when it would have fallen due.
TEST(QtScheduler, CancellingADelayedTaskStopsItsTimer) {
    QObject context;
    QtScheduler scheduler(&context);
    // Every timer the scheduler starts belongs to the context or to an object under it.
    const auto activeTimers = [&] {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        auto count = static_cast<int>(dispatcher->registeredTimers(&context).size());
        for (QObject *child : context.findChildren<QObject *>()) {
            count += static_cast<int>(dispatcher->registeredTimers(child).size());
        }
        return count;
    };
    auto kept = scheduler.schedule(std::chrono::hours(1), [] {});
    auto cancelled = scheduler.schedule(std::chrono::hours(1), [] {});
    EXPECT_EQ(activeTimers(), 2);
    cancelled.cancel();
    EXPECT_EQ(activeTimers(), 1);
    {
        // Replacing a handle cancels what it held, as a frame or a time-out scheduled again does.
        auto replaced = scheduler.schedule(std::chrono::hours(1), [] {});
        replaced = scheduler.schedule(std::chrono::hours(2), [] {});
        EXPECT_EQ(activeTimers(), 2);
    }
    EXPECT_EQ(activeTimers(), 1);
    EXPECT_TRUE(kept.isPending());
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

TEST(QtScheduler, RunsEndOfTurnTasksAskedForByALaterListenerOfTheWaitBeforeTheLoopSleeps) {
    QtScheduler scheduler;
    QEventLoop loop;
    // The scheduler's own hook is in place before the listener below connects, so it is announced to first; the
    // turn that puts it in place leaves nothing queued.
    scheduler.postAtEndOfTurn([] {}).detach();
    QCoreApplication::processEvents();
    bool asked = false;
    bool ran = false;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    // Input read while the loop announces its wait, as a connection's queued events are.
    const auto listener = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (!asked) {
            asked = true;
            scheduler
                .postAtEndOfTurn([&] {
                    ran = true;
                    loop.quit();
                })
                .detach();
        }
    });
    bool timedOut = false;
    // Nothing else would wake the loop: if the task were left for the next wake-up, only this would end it.
    QTimer::singleShot(std::chrono::seconds(10), &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    QObject::disconnect(listener);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timedOut);
}

// One end-of-turn task passing its work on to another (a snapshot to the shape that draws it) costs no turn of its
// own; a task that asks for itself without end still lets the loop wait, its later runs each on a turn of their own.
TEST(QtScheduler, RunsAChainOfEndOfTurnTasksAtOneEndOfTurnAndAnEndlessOneOnTurnsOfItsOwn) {
    QtScheduler scheduler;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    std::vector<int> order;
    scheduler
        .postAtEndOfTurn([&] {
            order.push_back(1);
            scheduler
                .postAtEndOfTurn([&] {
                    order.push_back(2);
                    scheduler.postAtEndOfTurn([&] { order.push_back(3); }).detach();
                })
                .detach();
        })
        .detach();
    Q_EMIT dispatcher->aboutToBlock();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        scheduler.postAtEndOfTurn(again).detach();
    };
    scheduler.postAtEndOfTurn(again).detach();
    Q_EMIT dispatcher->aboutToBlock();
    const int atOneEndOfTurn = runs;
    EXPECT_GE(atOneEndOfTurn, 2);
    EXPECT_LT(atOneEndOfTurn, 10);
    // The next link waits in a posted event.
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(runs, atOneEndOfTurn);
}

// The wait is announced once the turn's tasks have all run, not between one task and the task it asked for: the
// gesture a release ran must not wait behind every other listener of the wait for its key to go out.
TEST(QtScheduler, AnnouncesTheWaitOnlyOnceEveryTaskAskedForInTheTurnHasRun) {
    QtScheduler scheduler;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    // The scheduler's hook first, as in the program: its listener is told before the one below.
    scheduler.postAtEndOfTurn([] {}).detach();
    Q_EMIT dispatcher->aboutToBlock();
    std::vector<std::string> order;
    const auto listener = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                           [&] { order.push_back("wait"); });
    scheduler
        .postAtEndOfTurn([&] {
            order.push_back("gesture");
            scheduler.postAtEndOfTurn([&] { order.push_back("key"); }).detach();
        })
        .detach();
    scheduler.postLastInTurn([&] { order.push_back("overlay"); }).detach();
    Q_EMIT dispatcher->aboutToBlock();
    QObject::disconnect(listener);
    EXPECT_EQ(order, (std::vector<std::string>{"gesture", "key", "overlay", "wait", "wait"}));
}

// A task asked to run last in its turn waits for every end-of-turn task, also those asked for meanwhile (the
// gesture's key, posted by a task that another one started), and still runs before the loop waits.
TEST(QtScheduler, RunsLastInTurnTasksAfterEveryEndOfTurnTaskOfTheTurn) {
    QtScheduler scheduler;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    std::vector<int> order;
    scheduler.postAtEndOfTurn([&] { order.push_back(1); }).detach();
    auto last = scheduler.postLastInTurn([&] { order.push_back(4); });
    auto cancelled = scheduler.postLastInTurn([&] { order.push_back(0); });
    cancelled.cancel();
    scheduler
        .postAtEndOfTurn([&] {
            order.push_back(2);
            scheduler.postAtEndOfTurn([&] { order.push_back(3); }).detach();
        })
        .detach();
    Q_EMIT dispatcher->aboutToBlock();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(last.isPending());
}

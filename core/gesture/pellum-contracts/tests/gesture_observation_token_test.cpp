/*
 * Checks how often, when and on which thread a token runs its function, using counters and flags
 * the functions capture by reference. The tests need a QCoreApplication living on the thread that
 * runs them.
 */
#include "pellum/gesture_observation_token.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace pellum;

namespace {

TEST(GestureObservationToken, RunsItsFunctionAtMostOnce) {
    int runs = 0;
    {
        GestureObservationToken token([&] { ++runs; });
        EXPECT_TRUE(token.isActive());
        token.cancel();
        token.cancel();
        EXPECT_FALSE(token.isActive());
    }
    EXPECT_EQ(runs, 1); // releasing a cancelled token runs nothing

    {
        GestureObservationToken token([&] { ++runs; });
    }
    EXPECT_EQ(runs, 2); // released on the GUI thread: ran before the release returned

    GestureObservationToken moved([&] { ++runs; });
    GestureObservationToken target = std::move(moved);
    // The function now belongs to `target`, so cancelling the empty source leaves `runs` at 2.
    moved.cancel();
    EXPECT_EQ(runs, 2);
    // The old function adds 1, giving 3; the new one adds its 10 only at the cancel below, giving
    // 13.
    target = GestureObservationToken([&] { runs += 10; }); // replacing a live token ends it
    EXPECT_EQ(runs, 3);
    target.cancel();
    EXPECT_EQ(runs, 13);
}

TEST(GestureObservationToken, ReleasedOnAnotherThreadRunsLaterOnTheGuiThread) {
    bool ran = false;
    QThread *ranOn = nullptr;
    auto token = std::make_unique<GestureObservationToken>([&] {
        ran = true;
        ranOn = QThread::currentThread();
    });
    std::thread releaser([&] { token.reset(); });
    releaser.join();
    // After the join the function is queued but cannot have run, as this thread has not processed
    // events yet.
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

} // namespace

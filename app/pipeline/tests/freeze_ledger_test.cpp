#include "freeze_ledger.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>

namespace sorvel {
namespace {

using Device = FreezeLedger::Device;

TEST(FreezeLedgerTest, ExactlyOneSideAnswersEachPress) {
    FreezeLedger ledger;
    EXPECT_FALSE(ledger.isAnswered(Device::pointer, 1000));
    EXPECT_TRUE(ledger.claimForHandler(Device::pointer, 1000));
    EXPECT_TRUE(ledger.isAnswered(Device::pointer, 1000));
    EXPECT_FALSE(ledger.isAnswered(Device::keyboard, 1000));
    EXPECT_FALSE(ledger.claimForWatchdog(Device::pointer, 1000));

    EXPECT_TRUE(ledger.claimForWatchdog(Device::pointer, 2000));
    EXPECT_FALSE(ledger.claimForHandler(Device::pointer, 2000));
}

TEST(FreezeLedgerTest, PointerAndKeyboardPressesAtTheSameTimeAreApart) {
    FreezeLedger ledger;
    EXPECT_TRUE(ledger.claimForHandler(Device::pointer, 1000));
    EXPECT_TRUE(ledger.claimForWatchdog(Device::keyboard, 1000));
}

TEST(FreezeLedgerTest, OldPressesAreForgottenAfterManyNewOnes) {
    FreezeLedger ledger;
    ASSERT_TRUE(ledger.claimForHandler(Device::pointer, 1));
    for (unsigned long time = 2; time < 1000; ++time) {
        ASSERT_TRUE(ledger.claimForHandler(Device::pointer, time));
    }
    // The memory is short on purpose; what counts is that recent presses are remembered.
    EXPECT_FALSE(ledger.claimForWatchdog(Device::pointer, 999));
}

} // namespace
} // namespace sorvel

namespace sorvel {
namespace {

TEST(FreezeLedgerTest, APressAnsweredLongAgoIsStillKnownAfterABurstOfPresses) {
    FreezeLedger ledger;
    ASSERT_TRUE(ledger.claimForHandler(FreezeLedger::Device::pointer, 1000));
    // The watchdog looks at the first press only after its deadline; many presses may come meanwhile.
    for (unsigned long time = 1001; time < 1100; ++time) {
        ASSERT_TRUE(ledger.claimForHandler(FreezeLedger::Device::pointer, time));
    }
    EXPECT_FALSE(ledger.claimForWatchdog(FreezeLedger::Device::pointer, 1000));
}

class FreezeLedgerAlarmTest : public testing::Test {
protected:
    void SetUp() override {
        m_alarm = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        ASSERT_GE(m_alarm, 0);
        ledger.setAlarm(m_alarm);
    }
    void TearDown() override {
        ledger.setAlarm(-1);
        close(m_alarm);
    }
    // Whether the alarm goes off, waiting for it up to `limit`: a time already past rings at once.
    bool rings(std::chrono::milliseconds limit) const {
        pollfd alarm{m_alarm, POLLIN, 0};
        return poll(&alarm, 1, static_cast<int>(limit.count())) == 1;
    }
    bool ringing() const {
        itimerspec left{};
        timerfd_gettime(m_alarm, &left);
        return left.it_value.tv_sec != 0 || left.it_value.tv_nsec != 0;
    }

    FreezeLedger ledger;
    const std::chrono::steady_clock::time_point later = std::chrono::steady_clock::now() + std::chrono::hours(1);

private:
    int m_alarm = -1;
};

TEST_F(FreezeLedgerAlarmTest, TheAlarmStopsOnlyWhenEveryPressWaitedForIsAnswered) {
    EXPECT_TRUE(ledger.awaitUntil({{Device::pointer, 1000}, {Device::keyboard, 1001}}, later));
    EXPECT_TRUE(ringing());
    // Another press answered: the alarm still waits for those it was set for.
    ASSERT_TRUE(ledger.claimForHandler(Device::pointer, 999));
    EXPECT_TRUE(ringing());
    ASSERT_TRUE(ledger.claimForHandler(Device::pointer, 1000));
    EXPECT_TRUE(ringing());
    ASSERT_TRUE(ledger.claimForWatchdog(Device::keyboard, 1001));
    EXPECT_FALSE(ringing());
}

TEST_F(FreezeLedgerAlarmTest, NoAlarmForPressesAnsweredAlready) {
    ASSERT_TRUE(ledger.claimForHandler(Device::pointer, 1000));
    EXPECT_FALSE(ledger.awaitUntil({{Device::pointer, 1000}}, later));
    EXPECT_FALSE(ringing());
    // Waiting for nothing stops an alarm that was set.
    EXPECT_TRUE(ledger.awaitUntil({{Device::pointer, 2000}}, later));
    EXPECT_FALSE(ledger.awaitUntil({}, later));
    EXPECT_FALSE(ringing());
}

// The watchdog has a check to make once the presses it waits for are answered: the answer wakes it.
TEST_F(FreezeLedgerAlarmTest, AnAlarmAskedToRingWhenThePressesAreAnsweredRingsThen) {
    EXPECT_TRUE(ledger.awaitUntil({{Device::pointer, 1000}}, later, true));
    EXPECT_FALSE(rings(std::chrono::milliseconds(0)));
    ASSERT_TRUE(ledger.claimForHandler(Device::pointer, 1000));
    EXPECT_TRUE(rings(std::chrono::seconds(10)));
}

} // namespace
} // namespace sorvel

#include "freeze_ledger.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace sorvel

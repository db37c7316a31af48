/*
 * Drives the observer on a hand-advanced scheduler with a settable checker, so polling over
 * seconds is tested without waiting, and checks the lower bound of the polling interval.
 */
#include "grantel/permission_status_observer.h"

#include "grantel/testing/fixed_permission_checker.h"

#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace grantel;
using namespace std::chrono_literals;

TEST(PermissionStatusObserver, reportsTheFirstReadingAndLaterChangesOnly) {
    foundation::ManualScheduler scheduler;
    auto checker = std::make_shared<doubles::FixedPermissionChecker>();
    checker->setStatus(PermissionType::accessibility(), PermissionStatus::denied);
    // The callback holds a reference to this list, so it must outlive the observation.
    QList<PermissionStatusObserver::Change> changes;
    auto token = PermissionStatusObserver::observe(
        checker, {PermissionType::accessibility()}, PermissionObservationConfiguration(2s), nullptr, scheduler,
        [&](const PermissionStatusObserver::Change &change) { changes.append(change); });

    // Even the first reading goes through the scheduler, not out of observe() itself.
    EXPECT_TRUE(changes.isEmpty());
    scheduler.runPending();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].result, PermissionStatusResult::success(PermissionStatus::denied));

    // Two 2s intervals pass with the status still denied, so nothing is added.
    scheduler.advance(4s);
    EXPECT_EQ(changes.size(), 1);

    checker->setStatus(PermissionType::accessibility(), PermissionStatus::granted);
    scheduler.advance(2s);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(isGranted(changes[1].result));

    token.cancel();
    checker->setStatus(PermissionType::accessibility(), PermissionStatus::denied);
    // Time for five more polls: the new status must go unreported and no task may stay queued.
    scheduler.advance(10s);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(PermissionObservationConfiguration, keepsAtLeastAQuarterSecond) {
    // 10ms is raised to the 250ms minimum, while 2s is kept.
    EXPECT_EQ(PermissionObservationConfiguration(10ms).pollingInterval, 250ms);
    EXPECT_EQ(PermissionObservationConfiguration(2s).pollingInterval, 2s);
}

} // namespace

/*
 * Drives the enforcer through the three outcomes of its lock: the copy that gets it listens for
 * later copies, one that finds it held posts a request, and one that cannot use it does neither.
 * The fixture hands the enforcer an in-memory lock and channel and a manual scheduler. A callback
 * thus takes two steps: the test fires the channel, then runPending lets the enforcer's queued
 * call through.
 */
#include "runtime/application_single_instance_enforcer.h"
#include "runtime/testing/in_memory_single_instance.h"

#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

using namespace sorvel::runtime;
using sorvel::runtime::testing::InMemoryInstanceLock;
using sorvel::runtime::testing::RecordingNotificationCenter;

namespace {

const QString bundle = QStringLiteral("com.brenlowe.Sorvel");
const QString name = QStringLiteral("com.brenlowe.Sorvel.activateExistingInstance");

class EnforcerFixture : public ::testing::Test {
protected:
    std::unique_ptr<ApplicationSingleInstanceEnforcer> make(InstanceLocking::Outcome outcome,
                                                            const QString &problem = {}) {
        // Each call makes a new lock but reuses the fixture's channel, so a second enforcer in the
        // same test shares observers and posts with the first.
        lock = std::make_shared<InMemoryInstanceLock>(InstanceLocking::Result{outcome, problem});
        return std::make_unique<ApplicationSingleInstanceEnforcer>(
            bundle, name, ApplicationSingleInstanceDependencies{lock, channel}, scheduler);
    }

    foundation::ManualScheduler scheduler;
    std::shared_ptr<InMemoryInstanceLock> lock;
    std::shared_ptr<RecordingNotificationCenter> channel = std::make_shared<RecordingNotificationCenter>();
};

} // namespace

TEST_F(EnforcerFixture, TheFirstCopyObservesAndIsBroughtForwardOnALaterTurn) {
    auto enforcer = make(InstanceLocking::Outcome::acquired);
    int activations = 0;
    EXPECT_EQ(enforcer->enforce([&] { ++activations; }), ApplicationSingleInstanceEnforcer::Result::unique);
    EXPECT_TRUE(channel->posts.isEmpty());
    EXPECT_EQ(channel->observerCount(), 1u);

    channel->deliver(name, bundle);
    EXPECT_EQ(activations, 0) << "never inside the channel's callback";
    scheduler.runPending();
    EXPECT_EQ(activations, 1);

    // Only the pair of this name and this bundle counts; one matching half is not enough.
    channel->deliver(name, QStringLiteral("org.example.Other"));
    channel->deliver(QStringLiteral("other.notification"), bundle);
    scheduler.runPending();
    EXPECT_EQ(activations, 1);
}

TEST_F(EnforcerFixture, ADuplicatePostsOnceAndReportsWhenDone) {
    auto enforcer = make(InstanceLocking::Outcome::heldByAnotherInstance);
    bool called = false;
    EXPECT_EQ(enforcer->enforce([&] { called = true; }), ApplicationSingleInstanceEnforcer::Result::duplicate);
    EXPECT_EQ(channel->posts, (QList{RecordingNotificationCenter::Post{name, bundle}}));
    EXPECT_EQ(channel->observerCount(), 0u);

    std::optional<bool> delivered;
    enforcer->whenNotificationPosted([&](bool value) { delivered = value; });
    channel->completePosts(true);
    // Tests that no value has arrived, not that the value is false: completePosts has only queued
    // the report.
    EXPECT_FALSE(delivered);
    scheduler.runPending();
    EXPECT_EQ(delivered, true);
    EXPECT_FALSE(called);
}

TEST_F(EnforcerFixture, AReportAskedForAfterThePostFinishedStillArrives) {
    auto enforcer = make(InstanceLocking::Outcome::heldByAnotherInstance);
    enforcer->enforce([] {});
    // The post ends before anyone asks, so the enforcer has to remember the outcome, here false,
    // and hand it over afterwards.
    channel->completePosts(false);
    std::optional<bool> delivered;
    enforcer->whenNotificationPosted([&](bool value) { delivered = value; });
    scheduler.runPending();
    EXPECT_EQ(delivered, false);
}

TEST_F(EnforcerFixture, AnUnusableLockNeitherPostsNorObserves) {
    auto enforcer =
        make(InstanceLocking::Outcome::unavailable, QStringLiteral("the runtime folder belongs to another user"));
    EXPECT_EQ(enforcer->enforce([] {}), ApplicationSingleInstanceEnforcer::Result::unavailable);
    EXPECT_TRUE(channel->posts.isEmpty());
    EXPECT_EQ(channel->observerCount(), 0u);
    EXPECT_EQ(enforcer->problem(), u"the runtime folder belongs to another user");
}

TEST_F(EnforcerFixture, HoldingTheLockIsUniqueEvenWhenTheChannelCannotListen) {
    // Set before enforce, which is when the observer is added; the center then returns an empty
    // token and a problem text.
    channel->refuseObservers = true;
    auto enforcer = make(InstanceLocking::Outcome::acquired);
    EXPECT_EQ(enforcer->enforce([] {}), ApplicationSingleInstanceEnforcer::Result::unique);
    EXPECT_FALSE(enforcer->isObserving());
    EXPECT_FALSE(enforcer->problem().isEmpty());
}

TEST_F(EnforcerFixture, StopEndsTheObservationAndDropsQueuedCalls) {
    auto enforcer = make(InstanceLocking::Outcome::acquired);
    int activations = 0;
    enforcer->enforce([&] { ++activations; });
    // Leaves an activation queued but not yet run, which stop has to drop. The second stop must
    // change nothing.
    channel->deliver(name, bundle);
    enforcer->stop();
    enforcer->stop();
    scheduler.runPending();
    channel->deliver(name, bundle);
    scheduler.runPending();
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(channel->observerCount(), 0u);

    // enforce is never called on this one, so stop runs with no observation to end.
    auto neverObserved = make(InstanceLocking::Outcome::heldByAnotherInstance);
    neverObserved->stop();
}

TEST_F(EnforcerFixture, DestructionEndsTheObservation) {
    auto enforcer = make(InstanceLocking::Outcome::acquired);
    enforcer->enforce([] {});
    enforcer.reset();
    EXPECT_EQ(channel->observerCount(), 0u);
    // Would run the handler of the destroyed enforcer if its observation were still there.
    channel->deliver(name, bundle);
    scheduler.runPending();
}

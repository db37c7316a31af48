/*
 * Drives a GestureEventTapManager over a fake input source and checks which events reach its
 * handler and which disposition goes back to the source. The fixture's start() installs a handler
 * that logs each event and leaves the verdict to a replaceable callback. A test plays an incoming
 * event with source.send() and reads what the manager asked of the source from the fake's lists
 * and counters, such as postedClicks and pauseChanges. Replayed clicks are settled by hand, so a
 * test decides whether the press comes back before its settlement, after it or not at all.
 */
#include "pipeline/gesture_event_tap_manager.h"

#include "fake_input_event_source.h"
#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace sorvel {
namespace {

using pellum::GestureEventDisposition;
using pellum::GestureInputEvent;
using pellum::GesturePoint;
using Kind = GestureInputEvent::Kind;
using Tag = Kind::Tag;
using namespace std::chrono_literals;

// The empty last member means no modifiers, which the release modifiers test relies on when it
// expects an empty key set.
GestureInputEvent event(Kind kind, double x = 100, double y = 100) {
    return GestureInputEvent{kind, {x, y}, {}};
}

class GestureEventTapManagerTest : public ::testing::Test {
protected:
    // Records what reaches the recogniser and answers with `answer`.
    bool start() {
        // The lambda looks up `answer` on each event instead of copying it, so a test may assign a
        // new one after start() and still have it used.
        return manager.startCapture([this](const GestureInputEvent &input) {
            seen.append(input);
            return answer(input);
        });
    }

    // Members are initialised in the order declared: the reference below needs this pointer set,
    // and the manager is built from it last and so destroyed first.
    std::shared_ptr<testing::FakeInputEventSource> sharedSource = std::make_shared<testing::FakeInputEventSource>();
    testing::FakeInputEventSource &source = *sharedSource;
    GestureEventTapManager manager{sharedSource};
    QList<GestureInputEvent> seen;
    // Consuming by default makes the two paths distinguishable: while a test keeps this answer, a
    // passThrough from send() can only come from the manager itself, without the handler.
    std::function<GestureEventDisposition(const GestureInputEvent &)> answer = [](const GestureInputEvent &) {
        return GestureEventDisposition::consume;
    };
};

TEST_F(GestureEventTapManagerTest, HandsEveryEventToTheHandlerAndReturnsItsAnswer) {
    ASSERT_TRUE(start());
    answer = [](const GestureInputEvent &input) {
        return input.kind.isKeyDown() ? GestureEventDisposition::passThrough : GestureEventDisposition::consume;
    };
    EXPECT_EQ(source.send(event(Kind::rightMouseDown())), GestureEventDisposition::consume);
    EXPECT_EQ(source.send(event(Kind::keyDown(53))), GestureEventDisposition::passThrough);
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(GestureEventTapManagerTest, FailedStartKeepsNoHandler) {
    source.startSucceeds = false;
    EXPECT_FALSE(start());
    EXPECT_FALSE(manager.isCapturing());
    // The flag goes back to true but nothing calls startCapture again, so the pass-through below
    // shows that the failed attempt left no handler behind.
    source.startSucceeds = true;
    EXPECT_EQ(source.send(event(Kind::rightMouseDown())), GestureEventDisposition::passThrough);
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(GestureEventTapManagerTest, SecondStartReplacesTheHandler) {
    ASSERT_TRUE(start());
    int secondCount = 0;
    // There is no stopCapture in between. The source is started a second time as well, as the
    // startCount of 2 shows, and the first handler must not see the event that follows.
    ASSERT_TRUE(manager.startCapture([&](const GestureInputEvent &) {
        ++secondCount;
        return GestureEventDisposition::passThrough;
    }));
    EXPECT_EQ(source.send(event(Kind::rightMouseDown())), GestureEventDisposition::passThrough);
    EXPECT_EQ(secondCount, 1);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(source.startCount, 2);
}

TEST_F(GestureEventTapManagerTest, SuppressedEventsPassOnceUnseenAndOnlyTheHeadIsCompared) {
    ASSERT_TRUE(start());
    // The queue is used in order: the press takes it from two entries to one, the drag matches
    // nothing and leaves it at one, and the release then matches the new head and empties it.
    manager.suppressSyntheticEvents({{Tag::rightMouseDown, {100, 100}}, {Tag::rightMouseUp, {100, 100}}});

    EXPECT_EQ(source.send(event(Kind::rightMouseDown())), GestureEventDisposition::passThrough);
    // A drag in between still reaches the handler and leaves the queue as it is.
    EXPECT_EQ(source.send(event(Kind::rightMouseDragged())), GestureEventDisposition::consume);
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 1);
    EXPECT_EQ(source.send(event(Kind::rightMouseUp())), GestureEventDisposition::passThrough);

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.front().kind, Kind::rightMouseDragged());
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 0);
}

TEST_F(GestureEventTapManagerTest, AHeadOfAnotherKindOrPlaceLetsTheEventReachTheHandler) {
    ASSERT_TRUE(start());
    manager.suppressSyntheticEvents({{Tag::rightMouseUp, {100, 100}}});
    source.send(event(Kind::rightMouseDown()));
    // This entry goes behind the release still queued. The release at (100, 100) then matches the
    // head and passes unseen, and the press at (100, 100) meets a head at (300, 300) and reaches
    // the handler. That makes two events seen and one entry left; had the second call replaced the
    // queue, all three events would have been seen.
    manager.suppressSyntheticEvents({{Tag::rightMouseDown, {300, 300}}});
    source.send(event(Kind::rightMouseUp(), 100, 100));
    source.send(event(Kind::rightMouseDown(), 100, 100));
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 1);
}

TEST_F(GestureEventTapManagerTest, AReplayedPressReadLongAfterItWasPostedIsStillOurs) {
    // Whatever runs on the GUI thread's clock: the manager keeps none, and no amount of it may matter.
    foundation::ManualScheduler scheduler;
    ASSERT_TRUE(start());
    manager.replayRightClick({40, 50});
    // A GUI thread busy for half a minute: the press comes back only now, and the source has not settled yet.
    scheduler.advance(30s);
    EXPECT_EQ(source.send(event(Kind::rightMouseDown(), 40, 50)), GestureEventDisposition::passThrough);
    EXPECT_TRUE(seen.isEmpty());
    // The press has already used up its entry, so the settlement finds nothing of its own to
    // remove and the queue must simply stay empty.
    source.settlePostedClicks();
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 0);
}

TEST_F(GestureEventTapManagerTest, AReplayedPressThatNeverCameBackCannotSwallowTheNextRealPressOnceSettled) {
    ASSERT_TRUE(start());
    manager.replayRightClick({40, 50});
    // The press went elsewhere (another program held the pointer): the source settles without it.
    source.settlePostedClicks();
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 0);
    // This press lands on the very point of the replay. With the entry still queued it would pass
    // unseen and the user's own gesture would be lost.
    EXPECT_EQ(source.send(event(Kind::rightMouseDown(), 40, 50)), GestureEventDisposition::consume);
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(GestureEventTapManagerTest, SettlingAReplayLeavesALaterOneWaitingForItsPress) {
    ASSERT_TRUE(start());
    manager.replayRightClick({40, 50});
    manager.replayRightClick({70, 80});
    ASSERT_EQ(source.postedClicks.size(), 2);
    // Settles the first click alone. The exchange takes the callback out of the list before
    // calling it, so the entry is left empty and the callback cannot run from there twice.
    std::exchange(source.postedClicks[0].settled, {})();
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 1);
    // The settlement removed the entry for (40, 50) and no other, so this press counts as a real
    // one while the press at (70, 80) is still recognised as a replay.
    EXPECT_EQ(source.send(event(Kind::rightMouseDown(), 40, 50)), GestureEventDisposition::consume);
    EXPECT_EQ(source.send(event(Kind::rightMouseDown(), 70, 80)), GestureEventDisposition::passThrough);
    EXPECT_EQ(seen.size(), 1);
}

TEST(GestureEventTapManagerLifetimeTest, ASettlementAfterTheManagerIsGoneDoesNothing) {
    auto source = std::make_shared<testing::FakeInputEventSource>();
    {
        // The manager dies at the end of this block, while the source lives on and still holds the
        // settled callback of the posted click. No capture was started, yet the click is posted.
        GestureEventTapManager manager{source};
        manager.replayRightClick({1, 2});
    }
    ASSERT_EQ(source->postedClicks.size(), 1);
    // No expectation follows: the test is that the callback can run to its end once its manager
    // has been destroyed.
    source->settlePostedClicks();
}

TEST_F(GestureEventTapManagerTest, ReplayedClickQueuesOnlyThePressAndPostsAQuickClick) {
    ASSERT_TRUE(start());
    manager.replayRightClick({40, 50});
    ASSERT_EQ(source.postedClicks.size(), 1);
    EXPECT_EQ(source.postedClicks.front().location, (GesturePoint{40, 50}));
    EXPECT_EQ(source.postedClicks.front().hold, GestureEventTapManager::replayedClickHold);
    // One entry, not two: the release of a replayed click is left out of the queue. An entry for
    // it would swallow the real release sent at the end of this test, and only one event would be
    // seen there.
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 1);

    EXPECT_EQ(source.send(event(Kind::rightMouseDown(), 40, 50)), GestureEventDisposition::passThrough);
    EXPECT_TRUE(seen.isEmpty());
    // The next real press and release are the recogniser's again.
    source.send(event(Kind::rightMouseDown(), 40, 50));
    source.send(event(Kind::rightMouseUp(), 40, 50));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(GestureEventTapManagerTest, LoneReleaseQueuesNothing) {
    ASSERT_TRUE(start());
    manager.postRightMouseRelease({5, 6});
    EXPECT_EQ(source.postedReleases.size(), 1);
    // Only the head of the queue is compared, so an entry left here would stand in front of a
    // replay queued later and keep its press from being recognised.
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 0);
}

TEST_F(GestureEventTapManagerTest, NestedDisablingPausesOnceAndResumesAtTheOutermostExit) {
    ASSERT_TRUE(start());
    manager.withEventTapDisabled([&] {
        EXPECT_EQ(manager.tapDisableDepth(), 1);
        manager.withEventTapDisabled([&] { EXPECT_EQ(manager.tapDisableDepth(), 2); });
        // The inner call has already returned here. Its exit lowers the depth from 2 to 1 and must
        // not resume the source while the outer body is still running.
        EXPECT_TRUE(source.paused);
    });
    EXPECT_EQ(manager.tapDisableDepth(), 0);
    EXPECT_EQ(source.pauseChanges, (QList<bool>{true, false}));
}

TEST_F(GestureEventTapManagerTest, DisablingResumesWhenTheBodyThrows) {
    ASSERT_TRUE(start());
    // The exception must reach the caller unchanged, and the depth and the pause must be undone on
    // the way out; a depth left at 1 would keep later calls from being outermost.
    EXPECT_THROW(manager.withEventTapDisabled([] { throw std::runtime_error("body failed"); }), std::runtime_error);
    EXPECT_EQ(manager.tapDisableDepth(), 0);
    EXPECT_FALSE(source.paused);
}

TEST_F(GestureEventTapManagerTest, DisablingWithoutCaptureJustRunsTheBody) {
    bool ran = false;
    manager.withEventTapDisabled([&] { ran = true; });
    EXPECT_TRUE(ran);
    // With no capture there is nothing to pause, so the source must not be told to pause or to
    // resume.
    EXPECT_TRUE(source.pauseChanges.isEmpty());
}

TEST_F(GestureEventTapManagerTest, StopForgetsHandlerQueueAndDepth) {
    ASSERT_TRUE(start());
    manager.suppressSyntheticEvents({{Tag::rightMouseDown, {1, 1}}});
    // Stopping inside the body resets the depth while the outer call has yet to leave. Its exit
    // must cope with that: the depth ends at 0, not at -1, and the source does not stay paused.
    manager.withEventTapDisabled([&] { manager.stopCapture(); });
    EXPECT_FALSE(manager.isCapturing());
    EXPECT_EQ(manager.pendingSyntheticEventCount(), 0);
    EXPECT_EQ(manager.tapDisableDepth(), 0);
    EXPECT_FALSE(source.paused);
}

TEST_F(GestureEventTapManagerTest, LostCaptureReturnsToIdleAndTellsTheOwner) {
    ASSERT_TRUE(start());
    int lost = 0;
    manager.setCaptureLostHandler([&] { ++lost; });
    // The loss starts at the source, not with stopCapture, so the manager has to drop its
    // capturing state by itself as well as call the owner, exactly once.
    source.loseCapture();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(manager.isCapturing());
}

// The gesture a release ends runs while the handler takes the release: the modifiers that release showed are
// written before, and only a release writes them.
TEST_F(GestureEventTapManagerTest, TellsTheModifiersOfEachReleaseBeforeTheHandlerSeesIt) {
    foundation::ManualScheduler clock;
    const auto observed = std::make_shared<foundation::ObservedModifierKeys>(clock);
    manager.setReleaseModifiersObserver(observed);
    // Empty until a release is handled, so a release that never reached the handler cannot pass
    // for one without modifiers.
    std::optional<foundation::ModifierKeySet> toldAtRelease;
    answer = [&](const GestureInputEvent &input) {
        if (input.kind.tag() == Tag::rightMouseUp) {
            // The clock is never advanced in this test, so a value written just before the handler
            // runs has an age of zero and fits even a window of 0 ms.
            toldAtRelease = observed->heldWithin(0ms);
        }
        return GestureEventDisposition::consume;
    };
    ASSERT_TRUE(start());
    const pellum::GestureModifierFlags shiftAndCommand{pellum::GestureModifierFlags::shift,
                                                       pellum::GestureModifierFlags::command};
    source.send({Kind::rightMouseDown(), {100, 100}, shiftAndCommand});
    source.send({Kind::rightMouseDragged(), {160, 100}, shiftAndCommand});
    // The window is a full hour so that an empty result means nothing was written by the press and
    // the drag, not that a value was too old to count.
    EXPECT_EQ(observed->heldWithin(1h), std::nullopt);
    source.send({Kind::rightMouseUp(), {160, 100}, shiftAndCommand});
    EXPECT_EQ(toldAtRelease, shiftAndCommand.toModifierKeys());
    source.send(event(Kind::rightMouseDown()));
    source.send(event(Kind::rightMouseUp()));
    // A release without modifiers writes an empty set over the earlier one. It is a known answer
    // of "no keys", different from the nullopt of no release at all.
    EXPECT_EQ(toldAtRelease, foundation::ModifierKeySet(0));
}

// A kept press whose release the recogniser lets through never reached its window.
struct GiveBackCase {
    const char *name;
    // Added to the press's x of 100, so 3 drags to 103 and 80 drags to 180.
    double dragTo;
    GestureEventDisposition releaseAnswer;
    bool clickGivenBack;
    // The recogniser ends the stroke before the release (Escape, the time-out, a cancel).
    bool endedBeforeTheRelease = false;
};

class GiveBackTest : public GestureEventTapManagerTest, public ::testing::WithParamInterface<GiveBackCase> {};

TEST_P(GiveBackTest, GivesAPlainClickBackButNotADrawnStroke) {
    const auto &param = GetParam();
    ASSERT_TRUE(start());
    answer = [&](const GestureInputEvent &input) {
        // The press and the drag are consumed in each case, so the press is a kept one; only the
        // verdict on the release varies.
        return input.kind == Kind::rightMouseUp() ? param.releaseAnswer : GestureEventDisposition::consume;
    };
    source.send(event(Kind::rightMouseDown(), 100, 100));
    source.send(event(Kind::rightMouseDragged(), 100 + param.dragTo, 100));
    if (param.endedBeforeTheRelease) {
        manager.endKeptPress();
        EXPECT_EQ(source.keptPressEnds, 1);
    }
    // The release is back at the point of the press even after a drag of 80, so a stroke must be
    // told from a click by how far the pointer went, not by where it ended.
    source.send(event(Kind::rightMouseUp(), 100, 100));
    EXPECT_EQ(source.postedClicks.size(), param.clickGivenBack ? 1 : 0);
    if (param.clickGivenBack) {
        EXPECT_EQ(source.postedClicks.front().location, (GesturePoint{100, 100}));
        // And the replayed press passes unseen.
        EXPECT_EQ(source.send(event(Kind::rightMouseDown(), 100, 100)), GestureEventDisposition::passThrough);
    }
}

// The last case has the same drag and verdict as the first and differs only in the ended press, so
// that flag alone turns the expected click off. The names become part of the test names, where
// googletest accepts only unique ones made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiveBackTest,
    ::testing::Values(GiveBackCase{"ReleaseLetThroughAfterAClick", 3, GestureEventDisposition::passThrough, true},
                      GiveBackCase{"ReleaseLetThroughAfterAStroke", 80, GestureEventDisposition::passThrough, false},
                      GiveBackCase{"ReleaseKept", 3, GestureEventDisposition::consume, false},
                      // A stroke cancelled within the click's slop: its release is no click.
                      GiveBackCase{"ReleaseLetThroughAfterACancel", 3, GestureEventDisposition::passThrough, false,
                                   true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GestureEventTapManagerTest, APressLetThroughIsNeverGivenBackAgain) {
    ASSERT_TRUE(start());
    // The press itself is let through here, so its window has already received it; posting a click
    // on the release would give that window a second one.
    answer = [](const GestureInputEvent &) { return GestureEventDisposition::passThrough; };
    source.send(event(Kind::rightMouseDown()));
    source.send(event(Kind::rightMouseUp()));
    EXPECT_TRUE(source.postedClicks.isEmpty());
}

TEST_F(GestureEventTapManagerTest, ClickSlopFollowsItsProvider) {
    ASSERT_TRUE(start());
    manager.setClickSlopProvider([] { return 5.0; });
    answer = [](const GestureInputEvent &input) {
        return input.kind == Kind::rightMouseUp() ? GestureEventDisposition::passThrough
                                                  : GestureEventDisposition::consume;
    };
    source.send(event(Kind::rightMouseDown(), 100, 100));
    // The release is 10 away from the press, beyond the slop of 5, and no drag comes between them.
    // The release's own position therefore has to count, or this would pass for a plain click.
    source.send(event(Kind::rightMouseUp(), 110, 100));
    EXPECT_TRUE(source.postedClicks.isEmpty());
}

} // namespace
} // namespace sorvel

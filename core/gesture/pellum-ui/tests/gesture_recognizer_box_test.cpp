/*
 * Checks two signal-emitting adapters against a stub recogniser that keeps its observers, counts
 * commands and hands published states straight on. The control box takes shared ownership,
 * compares each incoming control state with the one it holds and signals only on a difference,
 * while its commands go the other way to the stub. The overlay box takes a plain reference,
 * converts overlay states into a snapshot of Qt points and signals for equal states too. Both are
 * subscribed from construction to destruction, which the observer count makes visible.
 */
#include "pellum/gesture_overlay_recognizer_box.h"
#include "pellum/gesture_recognizer_box.h"
#include "pellum/testing/stub_gesture_recognizer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pellum;
using pellum::testing::StubGestureRecognizer;

namespace {

// Counts the emissions of one signal.
struct SignalCounter {
    // The connection lasts as long as the sender, and the lambda keeps this counter's address, so
    // a counter must not be copied and its sender must not emit after it is gone.
    template <typename Sender, typename Signal> SignalCounter(Sender *sender, Signal signal) {
        QObject::connect(sender, signal, [this] { ++value; });
    }
    int count() const { return value; }
    int value = 0;
};

GestureRecognizerControlState enabledState() {
    GestureRecognizerControlState state;
    state.isEnabled = true;
    state.isReady = true;
    return state;
}

class GestureRecognizerBoxTest : public ::testing::Test {
protected:
    // Runs before the test body builds a box, so the box finds this state at construction and
    // needs no notification to be enabled.
    void SetUp() override { recognizer->state.control = enabledState(); }

    std::shared_ptr<StubGestureRecognizer> recognizer = std::make_shared<StubGestureRecognizer>();
};

TEST_F(GestureRecognizerBoxTest, StartsWithTheRecognizersControlStateWithoutAnnouncingIt) {
    GestureRecognizerBox box(recognizer);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_FALSE(box.captureUnavailable());
    EXPECT_EQ(recognizer->observerCount(), 1u);
}

TEST_F(GestureRecognizerBoxTest, AnnouncesEachRealChangeOnceAndEqualStatesNever) {
    GestureRecognizerBox box(recognizer);
    SignalCounter changes(&box, &GestureRecognizerBox::stateChanged);

    // Equal to what the box took over at construction, so the comparison finds nothing to
    // announce.
    recognizer->publish(enabledState());
    EXPECT_EQ(changes.count(), 0);

    // Moving the stroke changes only the overlay half: nothing for views bound to the control half.
    GestureOverlayState overlay;
    overlay.isOverlayVisible = true;
    overlay.points = {{1, 2}};
    recognizer->publish(overlay);
    EXPECT_EQ(changes.count(), 0);

    auto failed = enabledState();
    failed.isEnabled = false;
    failed.captureUnavailable = true;
    failed.lastFailure = GestureRecognitionFailure::captureUnavailable;
    recognizer->publish(failed);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_TRUE(box.captureUnavailable());
    EXPECT_EQ(box.lastFailure(), GestureRecognitionFailure::captureUnavailable);

    // The repeat is compared with the failed state just stored, not with the initial one, so the
    // count stays at 1.
    recognizer->publish(failed);
    EXPECT_EQ(changes.count(), 1);

    // A difference in one field only is still a change.
    auto timedOut = failed;
    timedOut.lastFailure = GestureRecognitionFailure::gestureTimedOut;
    recognizer->publish(timedOut);
    EXPECT_EQ(changes.count(), 2);

    // Starts from the last published state, so the direction list alone differs and takes the
    // count from 2 to 3.
    auto recorded = timedOut;
    recorded.lastRecordedDirections = {GestureDirection::right, GestureDirection::down};
    recognizer->publish(recorded);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(box.lastRecordedDirections(), recorded.lastRecordedDirections);
}

TEST_F(GestureRecognizerBoxTest, CommandsAreForwardedAndChangeNothingByThemselves) {
    GestureRecognizerBox box(recognizer);
    SignalCounter changes(&box, &GestureRecognizerBox::stateChanged);

    // The stub merely counts these calls and publishes nothing, so the box still reads as enabled
    // even after stop().
    box.stop();
    box.start();
    box.toggle();
    box.retryCaptureNow();
    EXPECT_EQ(recognizer->stopCount, 1);
    EXPECT_EQ(recognizer->startCount, 1);
    EXPECT_EQ(recognizer->toggleCount, 1);
    EXPECT_EQ(recognizer->retryCount, 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(box.isEnabled());

    // Only the recogniser's notification moves the box.
    recognizer->publish(GestureRecognizerControlState{});
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(GestureRecognizerBoxTest, RegistrationModeShowsAtOnceAndTheMatchingNotificationIsSilent) {
    GestureRecognizerBox box(recognizer);
    SignalCounter changes(&box, &GestureRecognizerBox::stateChanged);

    box.setRegistrationMode(true);
    EXPECT_EQ(recognizer->registrationModeWrites, std::vector<bool>{true});
    EXPECT_TRUE(box.isRegistrationMode());
    // The box updates its own copy along with the write to the recogniser, hence one signal before
    // any notification.
    EXPECT_EQ(changes.count(), 1);

    auto registering = enabledState();
    registering.isRegistrationMode = true;
    // Matches the copy the setter already changed. If the setter had signalled without storing the
    // value, this would raise the count to 2.
    recognizer->publish(registering);
    EXPECT_EQ(changes.count(), 1);

    // The same value again still reaches the recogniser, but nothing changes here.
    box.setRegistrationMode(true);
    EXPECT_EQ(recognizer->registrationModeWrites, (std::vector<bool>{true, true}));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(GestureRecognizerBoxTest, StandsWhereAControllerIsExpected) {
    auto box = std::make_unique<GestureRecognizerBox>(recognizer);
    GestureRecognizerControlling &controller = *box;
    controller.toggle();
    EXPECT_EQ(recognizer->toggleCount, 1);
    EXPECT_TRUE(controller.isEnabled());
}

TEST_F(GestureRecognizerBoxTest, ReleasingTheBoxEndsItsSubscription) {
    auto box = std::make_unique<GestureRecognizerBox>(recognizer);
    EXPECT_EQ(recognizer->observerCount(), 1u);
    box.reset();
    EXPECT_EQ(recognizer->observerCount(), 0u);
    // With no observer left this must be harmless; a subscription outliving the box would call
    // into a destroyed object here.
    recognizer->publish(GestureRecognizerControlState{});
}

TEST(GestureOverlayRecognizerBoxTest, ConvertsTheOverlayStateKeepingOrder) {
    StubGestureRecognizer recognizer;
    GestureOverlayRecognizerBox box(recognizer);
    EXPECT_FALSE(box.snapshot().isVisible);

    GestureOverlayState overlay;
    overlay.isOverlayVisible = true;
    // The fractional last point shows that coordinates reach QPointF without rounding to whole
    // pixels.
    overlay.points = {{1, 2}, {3, 4}, {5.5, 6.25}};
    overlay.gestureDirections = {GestureDirection::right, GestureDirection::down};
    overlay.normalizedDirectionPoints = {{0, 0}, {10, 0}, {10, 10}};
    recognizer.publish(overlay);

    const auto &snapshot = box.snapshot();
    EXPECT_TRUE(snapshot.isVisible);
    EXPECT_EQ(snapshot.points, (QList<QPointF>{{1, 2}, {3, 4}, {5.5, 6.25}}));
    EXPECT_EQ(snapshot.directions, overlay.gestureDirections);
    EXPECT_EQ(snapshot.directionPoints, (QList<QPointF>{{0, 0}, {10, 0}, {10, 10}}));
}

TEST(GestureOverlayRecognizerBoxTest, AnnouncesEveryNotificationEvenAnEqualOne) {
    StubGestureRecognizer recognizer;
    GestureOverlayRecognizerBox box(recognizer);
    SignalCounter changes(&box, &GestureOverlayRecognizerBox::snapshotChanged);

    GestureOverlayState overlay;
    overlay.isOverlayVisible = true;
    recognizer.publish(overlay);
    // Nothing differs from the previous state, yet a second signal is expected: unlike the control
    // box, this one does not compare.
    recognizer.publish(overlay);
    EXPECT_EQ(changes.count(), 2);
}

TEST(GestureOverlayRecognizerBoxTest, ReleasingTheBoxEndsItsSubscription) {
    StubGestureRecognizer recognizer;
    {
        // The inner scope destroys the box while the recogniser lives on, the order its reference
        // needs, and leaves the recogniser available for the final count.
        GestureOverlayRecognizerBox box(recognizer);
        EXPECT_EQ(recognizer.observerCount(), 1u);
    }
    EXPECT_EQ(recognizer.observerCount(), 0u);
}

} // namespace

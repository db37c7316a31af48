/*
 * Takes a recogniser through starting, failing, retrying, stopping and being observed, with a
 * scheduler that the tests step by hand through runPending and advance. A scripted source decides
 * whether a capture attempt succeeds and logs when it was made, while the preference and overlay
 * doubles record writes and attachments. Auto-start and retry delays are set on the harness before
 * build(); permission and source results may change later, to show what the next attempt makes of
 * them. Time passes between attempts only through the scheduler, so retry times can be compared
 * with exact schedules.
 */
#include "recognizer_harness.h"

#include <gtest/gtest.h>

using namespace pellum;
using namespace pellum::testing;

namespace {

using D = GestureDirection;

class GestureRecognizerLifecycle : public ::testing::Test {
protected:
    RecognizerHarness h;
    // Bound to the source owned by h, so h has to stay declared first: members are initialised in
    // declaration order.
    ScriptedEventSource &source = *h.source;

    // Attempt times in seconds since the harness was built.
    std::vector<double> attemptTimes(foundation::MonotonicTime origin) const {
        // Attempts made before origin come out negative. With origin at 0.2 s, an attempt made at
        // 0 s is listed as -0.2.
        std::vector<double> times;
        for (const auto time : source.startTimes()) {
            times.push_back(std::chrono::duration<double>(time - origin).count());
        }
        return times;
    }
};

TEST_F(GestureRecognizerLifecycle, StartsItselfWhenEnabledAndAutoStartIsOn) {
    h.autoStart = true;
    auto &recognizer = h.build();
    EXPECT_TRUE(recognizer.isStarting());
    EXPECT_FALSE(recognizer.isEnabled());
    EXPECT_TRUE(h.preferences->gestureEnabled()) << "starting is no reason to record recognition as off";
    EXPECT_EQ(source.startAttempts(), 0); // the start runs on the next turn

    // Runs the queued start. The source is tried and the overlay attached in this turn, not while
    // the recogniser is being built.
    h.scheduler.runPending();
    EXPECT_TRUE(recognizer.isEnabled());
    EXPECT_FALSE(recognizer.isStarting());
    EXPECT_TRUE(recognizer.snapshot().control.isReady);
    EXPECT_TRUE(h.preferences->gestureEnabled());
    EXPECT_EQ(h.overlay->attachCount, 1);
    EXPECT_EQ(h.overlay->attached, &recognizer);
    EXPECT_TRUE(source.isCapturing());
}

TEST_F(GestureRecognizerLifecycle, StaysIdleWhenRecognitionIsOffOrAutoStartIsOff) {
    // Each row switches off one of the two conditions, which shows that an automatic start needs
    // both. A new harness per row starts the counters from zero.
    for (const auto &[enabled, autoStart] : {std::pair{false, true}, std::pair{true, false}}) {
        RecognizerHarness harness;
        harness.preferences->setGestureEnabled(enabled);
        // Removes the write made by the setup line above, so that the last check sees just what
        // the recogniser wrote.
        harness.preferences->gestureEnabledWrites.clear();
        harness.autoStart = autoStart;
        auto &recognizer = harness.build();
        EXPECT_EQ(harness.scheduler.pendingCount(), 0);
        harness.scheduler.advance(seconds(10));
        EXPECT_FALSE(recognizer.isEnabled());
        EXPECT_FALSE(recognizer.isStarting());
        EXPECT_EQ(harness.overlay->attachCount, 0);
        EXPECT_EQ(harness.source->startAttempts(), 0);
        EXPECT_TRUE(harness.preferences->gestureEnabledWrites.empty());
    }
}

TEST_F(GestureRecognizerLifecycle, AnAutomaticStartThatFailsLeavesTheStoredChoiceAlone) {
    // Covers both ways to fail: the permission is missing, or it is granted and the source refuses
    // to start.
    for (const bool permissionGranted : {false, true}) {
        RecognizerHarness harness;
        harness.autoStart = true;
        harness.permissionGranted = permissionGranted;
        harness.source->startSucceeds = false;
        harness.preferences->gestureEnabledWrites.clear();
        auto &recognizer = harness.build();
        harness.scheduler.advance(seconds(10));
        EXPECT_FALSE(recognizer.isEnabled());
        EXPECT_TRUE(harness.preferences->gestureEnabled()) << "permission granted: " << permissionGranted;
        // Writing true again is accepted. A false would turn recognition off in the stored
        // preferences and so block the next automatic start.
        for (const bool written : harness.preferences->gestureEnabledWrites) {
            EXPECT_TRUE(written) << "permission granted: " << permissionGranted;
        }
    }
}

TEST_F(GestureRecognizerLifecycle, StopBeforeTheAutomaticStartKeepsItStopped) {
    h.autoStart = true;
    auto &recognizer = h.build();
    // The start is queued but has not run yet, so stop() has to withdraw it; otherwise the advance
    // below would carry it out. Unlike a stop on an idle recogniser, this one records recognition
    // as off.
    recognizer.stop();
    h.scheduler.advance(seconds(10));
    EXPECT_FALSE(recognizer.isEnabled());
    EXPECT_FALSE(recognizer.isStarting());
    EXPECT_EQ(source.startAttempts(), 0);
    EXPECT_FALSE(h.preferences->gestureEnabled());
}

TEST_F(GestureRecognizerLifecycle, StartWithoutPermissionEndsIdleWithoutRetrying) {
    h.permissionGranted = false;
    auto &recognizer = h.build();
    h.preferences->gestureEnabledWrites.clear();
    recognizer.start();
    EXPECT_FALSE(recognizer.isEnabled());
    EXPECT_FALSE(recognizer.isStarting());
    // A missing permission is not treated as a capture failure: no failure is set, the source is
    // not tried and no retry is queued.
    EXPECT_FALSE(recognizer.captureUnavailable());
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
    EXPECT_EQ(h.preferences->gestureEnabledWrites, std::vector<bool>{true}) << "only what was asked for is recorded";
    EXPECT_EQ(source.startAttempts(), 0);
    EXPECT_EQ(h.scheduler.pendingCount(), 0);

    // Once granted, the host starts again.
    h.permissionGranted = true;
    // Granting the permission does not start anything by itself; it takes this second call.
    recognizer.start();
    EXPECT_TRUE(recognizer.isEnabled());
}

// Holds a delay list and the attempt times it should give, in seconds after start(). The times are
// running sums, with the last delay repeated: {0.5, 1, 2, 4} gives 0, 0.5, 1.5, 3.5, 7.5, then
// 11.5, 15.5 and 19.5.
struct RetryRow {
    QList<double> delays;
    std::vector<double> expectedAttempts;
};

// GoogleTest finds this by argument-dependent lookup to describe a row in its output, so it has to
// stay in the namespace of RetryRow.
void PrintTo(const RetryRow &row, std::ostream *out) {
    for (const double delay : row.delays) {
        *out << delay << "s ";
    }
}

class GestureRecognizerRetry : public GestureRecognizerLifecycle, public ::testing::WithParamInterface<RetryRow> {};

TEST_P(GestureRecognizerRetry, RetriesAfterEachDelayThenRepeatsTheLast) {
    h.tuning.tapRetryDelays = GetParam().delays;
    source.startSucceeds = false;
    auto &recognizer = h.build();
    const auto origin = h.scheduler.now();
    recognizer.start();
    // No time has passed yet: the first attempt is made, and the overlay detached, inside start()
    // itself.
    EXPECT_EQ(h.overlay->detachCount, 1);
    // 400 steps of 0.05 s cover 20 s, just past the latest expected attempt at 19.5 s. Checking
    // after each step shows that the failure stays visible between attempts as well.
    for (int step = 0; step < 400; ++step) {
        h.scheduler.advance(seconds(0.05));
        ASSERT_TRUE(recognizer.captureUnavailable());
        ASSERT_EQ(recognizer.lastFailure(), GestureRecognitionFailure::captureUnavailable);
        ASSERT_FALSE(recognizer.isEnabled());
        ASSERT_FALSE(recognizer.snapshot().control.isReady);
    }
    const auto times = attemptTimes(origin);
    const auto &expected = GetParam().expectedAttempts;
    // More attempts than listed are fine, since the table holds just the beginning. The row with a
    // single 3 s delay also tries at 15 s and 18 s.
    ASSERT_GE(times.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(times[k], expected[k], 1e-9) << "attempt " << k;
    }
    EXPECT_TRUE(h.preferences->gestureEnabled()) << "a failing source never records recognition as off";

    recognizer.stop();
    EXPECT_FALSE(h.preferences->gestureEnabled());
    EXPECT_FALSE(recognizer.captureUnavailable());
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
    const int attempts = source.startAttempts();
    // 100 s is far longer than the longest delay of 4 s, so a retry that survived stop() would
    // show up as another attempt.
    h.scheduler.advance(seconds(100));
    EXPECT_EQ(source.startAttempts(), attempts);
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Schedules, GestureRecognizerRetry,
                         ::testing::Values(RetryRow{{0.5, 1, 2, 4}, {0, 0.5, 1.5, 3.5, 7.5, 11.5, 15.5, 19.5}},
                                           RetryRow{{0.5, 1}, {0, 0.5, 1.5, 2.5, 3.5, 4.5}},
                                           RetryRow{{3}, {0, 3, 6, 9, 12}}));

TEST_F(GestureRecognizerLifecycle, RetryThatSucceedsMakesTheRecogniserReady) {
    // Only the first three attempts are scripted to fail; the fourth gets the source's ordinary
    // result, which is success.
    source.scriptedStartResults = {false, false, false};
    auto &recognizer = h.build();
    recognizer.start();
    // At 1.4 s the attempts at 0 s and 0.5 s have failed and the third is still 0.1 s away.
    h.scheduler.advance(seconds(1.4));
    EXPECT_TRUE(recognizer.captureUnavailable());
    h.scheduler.advance(seconds(0.1)); // third attempt at 1.5 s fails, the fourth at 3.5 s works
    EXPECT_FALSE(recognizer.isEnabled());
    h.scheduler.advance(seconds(2));
    EXPECT_TRUE(recognizer.isEnabled());
    EXPECT_FALSE(recognizer.captureUnavailable());
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
    EXPECT_TRUE(h.preferences->gestureEnabled());
    EXPECT_EQ(h.overlay->attachCount, 1);
    EXPECT_EQ(source.startAttempts(), 4);
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
}

TEST_F(GestureRecognizerLifecycle, RetryThatFindsThePermissionGoneStops) {
    source.startSucceeds = false;
    auto &recognizer = h.build();
    recognizer.start();
    // Withdrawn while a retry is waiting. The retry at 0.5 s checks the permission before touching
    // the source, so the attempt count stays at 1 and no further retry is queued.
    h.permissionGranted = false;
    h.scheduler.advance(seconds(0.5));
    EXPECT_FALSE(recognizer.captureUnavailable());
    EXPECT_FALSE(recognizer.isEnabled());
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
    EXPECT_EQ(source.startAttempts(), 1);
}

TEST_F(GestureRecognizerLifecycle, EmptyRetryListStaysUnavailableWithoutRetrying) {
    // An empty list has no last delay to repeat, so the recogniser waits until it is told to
    // retry.
    h.tuning.tapRetryDelays = {};
    source.startSucceeds = false;
    auto &recognizer = h.build();
    recognizer.start();
    EXPECT_TRUE(recognizer.captureUnavailable());
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
    source.startSucceeds = true;
    recognizer.retryCaptureNow();
    EXPECT_TRUE(recognizer.isEnabled());
}

TEST_F(GestureRecognizerLifecycle, ToggleAndRetryNowWhileRetryingAttemptAtOnce) {
    source.startSucceeds = false;
    auto &recognizer = h.build();
    recognizer.start();
    // 0.2 s is before the first retry at 0.5 s, so the second attempt below can only come from
    // toggle().
    h.scheduler.advance(seconds(0.2));
    recognizer.toggle(); // not enabled, so it starts rather than stops
    EXPECT_EQ(source.startAttempts(), 2);
    EXPECT_TRUE(recognizer.captureUnavailable());
    // Toggling leaves the permission request alone, while retryCaptureNow() makes one each time it
    // actually tries.
    EXPECT_EQ(h.permissionRequests, 0);
    recognizer.retryCaptureNow();
    EXPECT_EQ(source.startAttempts(), 3);
    EXPECT_EQ(h.permissionRequests, 1);
    // The retry schedule starts over from the latest attempt.
    const auto origin = h.scheduler.now();
    h.scheduler.advance(seconds(2));
    const auto times = attemptTimes(origin);
    // Three attempts came before, and the new schedule adds those at 0.5 s and 1.5 s. Had the
    // retry from the first attempt survived, it would have fired 0.3 s after origin and made a
    // sixth.
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times[3], 0.5, 1e-9);
    EXPECT_NEAR(times[4], 1.5, 1e-9);

    source.startSucceeds = true;
    recognizer.retryCaptureNow();
    EXPECT_TRUE(recognizer.isEnabled());
    recognizer.retryCaptureNow(); // enabled: nothing happens
    // One request for each of the two retries made while capture was unavailable; the call made
    // when enabled returns before asking.
    EXPECT_EQ(h.permissionRequests, 2);
}

TEST_F(GestureRecognizerLifecycle, StartWhileReadyDoesNothingAndToggleStopsAndStarts) {
    auto &recognizer = h.buildStarted();
    recognizer.start();
    EXPECT_EQ(source.startAttempts(), 1);

    h.preferences->gestureEnabledWrites.clear();
    recognizer.toggle();
    EXPECT_FALSE(recognizer.isEnabled());
    EXPECT_FALSE(source.isCapturing());
    EXPECT_EQ(h.overlay->detachCount, 1);
    EXPECT_EQ(h.preferences->gestureEnabledWrites, std::vector<bool>{false});
    recognizer.toggle();
    EXPECT_TRUE(recognizer.isEnabled());
    EXPECT_EQ(source.startAttempts(), 2);
    EXPECT_TRUE(h.preferences->gestureEnabled());
}

// With no start queued or running there is nothing to undo, so stop() must not record recognition
// as off either.
TEST_F(GestureRecognizerLifecycle, StopOnANeverStartedRecogniserDoesNothing) {
    auto &recognizer = h.build();
    recognizer.stop();
    EXPECT_TRUE(h.preferences->gestureEnabledWrites.empty());
    EXPECT_EQ(source.stopCount(), 0);
    EXPECT_EQ(h.overlay->detachCount, 0);
}

TEST_F(GestureRecognizerLifecycle, ObserversGetTheCurrentSnapshotAtOnceThenOneDeliveryPerTurn) {
    auto &recognizer = h.buildStarted();
    std::vector<GestureRecognizerState> seen;
    auto token = recognizer.observe([&](const GestureRecognizerState &state) { seen.push_back(state); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].control.isEnabled);
    EXPECT_EQ(h.scheduler.pendingCount(), 0); // observing schedules nothing

    // The last pass, k = 9, writes false, the value the observer already has. The ten writes still
    // cause one delivery, holding the final state.
    for (int k = 0; k < 10; ++k) {
        recognizer.setRegistrationMode(k % 2 == 0);
    }
    EXPECT_EQ(seen.size(), 1u);
    h.scheduler.runPending();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].control.isRegistrationMode);
    EXPECT_EQ(seen[1], recognizer.snapshot());

    // The dozens of writes of one event reach the observer as one snapshot.
    h.addGlobal({D::right}, QStringLiteral("A"));
    source.press({0, 0});
    // A press alone changes nothing an observer shows: it costs no turn of the event loop.
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
    source.drag({30, 0});
    h.scheduler.runPending();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[2].control.isRecording);
    EXPECT_EQ(seen[2].overlay.gestureDirections, QList<D>{D::right});

    token.cancel();
    // This change comes after the cancellation, so the count has to stay at 3.
    recognizer.setRegistrationMode(true);
    h.scheduler.runPending();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GestureRecognizerLifecycle, WritesMadeByAnObserverAreDeliveredOnTheNextTurn) {
    auto &recognizer = h.buildStarted();
    std::vector<bool> registration;
    auto token = recognizer.observeControl([&](const GestureRecognizerControlState &control) {
        registration.push_back(control.isRegistrationMode);
        // The size check skips the immediate call made by observeControl, so the write happens
        // inside the first scheduled delivery. The true value then arrives in a separate call, not
        // nested in this one.
        if (!control.isRegistrationMode && registration.size() == 2) {
            recognizer.setRegistrationMode(true);
        }
    });
    // Writes the value already set, and this too queues a delivery: that is the second false in
    // the expected list.
    recognizer.setRegistrationMode(false);
    h.scheduler.runPending();
    EXPECT_EQ(registration, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
}

TEST_F(GestureRecognizerLifecycle, SnapshotWhileRetryingIsNotReady) {
    source.startSucceeds = false;
    auto &recognizer = h.build();
    recognizer.start();
    // Read without running the scheduler: the failed attempt inside start() is already in the
    // snapshot.
    const auto control = recognizer.snapshot().control;
    EXPECT_FALSE(control.isReady);
    EXPECT_FALSE(control.isEnabled);
    EXPECT_TRUE(control.captureUnavailable);
    EXPECT_EQ(control.lastFailure, GestureRecognitionFailure::captureUnavailable);
}

TEST_F(GestureRecognizerLifecycle, TokensOutlivingTheRecogniserAreHarmless) {
    auto &recognizer = h.buildStarted();
    int calls = 0;
    auto token = recognizer.observe([&](const GestureRecognizerState &) { ++calls; });
    recognizer.setRegistrationMode(true);
    // Destroys the recogniser with a delivery queued. The count stays at the one call made by
    // observe(), and the later cancel() must cope with an owner that is gone. The local reference
    // dangles from here on.
    h.recognizer.reset(); // its pending delivery dies with it
    h.scheduler.runPending();
    EXPECT_EQ(calls, 1);
    token.cancel();
}

} // namespace

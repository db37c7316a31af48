/*
 * Feeds scripted presses, drags, releases and keys to a recogniser and checks two results: whether
 * an event is consumed or passed on, and which callbacks reach the host, logged in order in
 * h.calls. An admitted press is swallowed while its meaning is open. A drag past the start
 * threshold begins a session and requests the pattern tree for the application; further drags walk
 * that tree and update the overlay. The release then reports a match, asks for a release, or
 * replays the press as a context menu request. Coordinates grow to the right and downwards.
 */
#include "recognizer_harness.h"

#include <gtest/gtest.h>

using namespace pellum;
using namespace pellum::testing;

namespace {

using D = GestureDirection;
constexpr auto consume = GestureEventDisposition::consume;
constexpr auto passThrough = GestureEventDisposition::passThrough;

class GestureSession : public ::testing::Test {
protected:
    RecognizerHarness h;
    ScriptedEventSource &source = *h.source;

    // Needs a built recogniser. The state is returned by value, so a result kept by a test does
    // not follow later events.
    GestureOverlayState overlay() const { return h.recognizer->snapshot().overlay; }
};

// The behaviour table, case by case: what the host sees of the press, the drags and the release.

TEST_F(GestureSession, PlainClickIsSwallowedAndReplayedAtThePressPoint) {
    h.addGlobal({D::right}, QStringLiteral("A"));
    h.buildStarted();
    EXPECT_EQ(source.press({100, 100}), consume);
    // The application did not get the press, so the small drags that follow it are withheld as
    // well.
    EXPECT_EQ(source.drag({110, 110}), consume);
    EXPECT_EQ(source.drag({125, 75}), consume); // 25 on both axes: not past the start threshold
    EXPECT_EQ(source.release({125, 75}), consume);
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("menu@(100,100)")});
    EXPECT_TRUE(h.trees.requests.empty()); // no session began, so no tree was built
    EXPECT_FALSE(h.preferences->onboardingGesturePerformed());
}

TEST_F(GestureSession, DisabledApplicationPassesEverythingAndRecordsTheFailure) {
    h.underPointer = QStringLiteral("org.example.Disabled");
    h.enabledRule = [](const BundleIdentifier &b) { return b != QStringLiteral("org.example.Disabled"); };
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();

    // The rule is asked about the application under the pointer, which is disabled, although the
    // frontmost one is enabled.
    EXPECT_EQ(source.press({0, 0}), passThrough);
    EXPECT_EQ(recognizer.lastFailure(), GestureRecognitionFailure::appDisabled);
    // Drags and releases without a press are tested against the frontmost application, which is enabled here.
    EXPECT_EQ(source.drag({40, 0}), passThrough);
    // The frontmost application passes the rule, so the failure left by the press is cleared, even
    // though the drag itself is passed on.
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
    EXPECT_EQ(source.release({40, 0}), passThrough);
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_TRUE(h.trees.requests.empty());

    // Now the frontmost application is the disabled one, and a drag without a press records the
    // failure again.
    h.frontmost = QStringLiteral("org.example.Disabled");
    EXPECT_EQ(source.drag({50, 0}), passThrough);
    EXPECT_EQ(recognizer.lastFailure(), GestureRecognitionFailure::appDisabled);
}

TEST_F(GestureSession, PressAdmittedUnderThePointerKeepsItsDragsAndReleaseWhenTheFrontmostIsDisabled) {
    h.frontmost = QStringLiteral("org.example.Disabled");
    h.underPointer = QStringLiteral("org.example.Enabled");
    h.enabledRule = [](const BundleIdentifier &b) { return b != QStringLiteral("org.example.Disabled"); };
    h.buildStarted();
    // The press is admitted for the application under the pointer, and that decision holds for the
    // whole stroke. Testing each drag against the disabled frontmost application would pass on
    // drags whose press had been swallowed.
    EXPECT_EQ(source.press({5, 5}), consume);
    EXPECT_EQ(source.drag({10, 5}), consume);
    // The swallowed press comes back as a click rather than being lost.
    EXPECT_EQ(source.release({10, 5}), consume);
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("menu@(5,5)")});
}

TEST_F(GestureSession, MissingModifiersPassThePressAndRecordTheFailure) {
    std::vector<BundleIdentifier> askedFor;
    h.modifierRule = [&](GestureModifierFlags modifiers, const BundleIdentifier &b) {
        askedFor.push_back(b);
        // Requires command but tolerates extra flags, so command with shift is accepted below
        // while shift alone is not.
        return modifiers.contains(GestureModifierFlags::command);
    };
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();

    EXPECT_EQ(source.press({0, 0}, GestureModifierFlags::shift), passThrough);
    EXPECT_EQ(recognizer.lastFailure(), GestureRecognitionFailure::missingModifiers);
    EXPECT_EQ(source.drag({40, 0}), passThrough);
    EXPECT_EQ(source.release({40, 0}), passThrough);
    EXPECT_TRUE(h.calls.isEmpty());
    // Nothing under the pointer: the rule is asked about the frontmost application.
    ASSERT_FALSE(askedFor.empty());
    EXPECT_EQ(askedFor.back(), h.frontmost);

    // An admitted press also clears the failure left by the rejected one.
    EXPECT_EQ(source.press({0, 0}, GestureModifierFlags::command | GestureModifierFlags::shift), consume);
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
}

TEST_F(GestureSession, StrokeEndingOnAPatternReportsTheMatchThenTheRelease) {
    h.addGlobal({D::right, D::down}, QStringLiteral("A"));
    // The stroke below passes through this shorter pattern on its way to the longer one. B is not
    // reported, because the match is decided by where the walk stands at the release.
    h.addGlobal({D::right}, QStringLiteral("B"));
    auto &recognizer = h.buildStarted();

    EXPECT_EQ(source.press({0, 0}), consume);
    EXPECT_EQ(source.drag({30, 5}), consume);
    EXPECT_TRUE(recognizer.isRecording());
    EXPECT_EQ(source.drag({60, 5}), consume);
    // The corner is at (60,5), so y = 31 is 26 below it: just past the threshold of 25, which adds
    // the direction down.
    EXPECT_EQ(source.drag({60, 31}), consume);
    EXPECT_EQ(source.release({60, 40}), consume);
    // The order is part of the contract: the host hears of the match before it is asked for the
    // release, which is placed at the release point and not at the last drag.
    EXPECT_EQ(h.calls, (QStringList{QStringLiteral("onboarding"), QStringLiteral("matched:A"),
                                    QStringLiteral("release@(60,40)")}));
    EXPECT_EQ(recognizer.lastRecordedDirections(), (QList<D>{D::right, D::down}));
    EXPECT_TRUE(h.preferences->onboardingGesturePerformed());
    EXPECT_FALSE(recognizer.isRecording());
    EXPECT_EQ(overlay(), GestureOverlayState{});

    // Onboarding is reported once only.
    h.calls.clear();
    source.press({0, 0});
    source.drag({30, 0});
    EXPECT_EQ(source.release({30, 0}), consume);
    EXPECT_EQ(h.calls, (QStringList{QStringLiteral("matched:B"), QStringLiteral("release@(30,0)")}));
}

TEST_F(GestureSession, TreeIsBuiltForTheApplicationOfThePress) {
    h.underPointer = QStringLiteral("org.example.Editor");
    // Both patterns use the same direction, so the reported name tells which of them the tree
    // used.
    h.trees.addForApplication(QStringLiteral("org.example.Editor"), {D::right}, h.id(QStringLiteral("Own")));
    h.addGlobal({D::right}, QStringLiteral("Global"));
    h.buildStarted();
    source.press({0, 0});
    source.drag({30, 0});
    source.release({30, 0});
    ASSERT_EQ(h.trees.requests.size(), 1u);
    EXPECT_EQ(h.trees.requests[0], QStringLiteral("org.example.Editor"));
    EXPECT_TRUE(h.calls.contains(QStringLiteral("matched:Own")));
    // The press waits for that answer with the pointer frozen: it is looked up once.
    EXPECT_EQ(h.underPointerLookups, 1);

    // With the preference off the frontmost application counts.
    h.preferences->setActivateAppUnderCursorOnRightClick(false);
    source.press({0, 0});
    source.drag({30, 0});
    source.release({30, 0});
    EXPECT_EQ(h.trees.requests.back(), h.frontmost);
}

TEST_F(GestureSession, StrokeEndingBetweenPatternsOnlyAsksForTheRelease) {
    h.addGlobal({D::right, D::down, D::left}, QStringLiteral("A"));
    h.buildStarted();
    source.press({0, 0});
    EXPECT_EQ(source.drag({30, 0}), consume);
    EXPECT_EQ(source.drag({30, 30}), consume);
    // The stroke stops one direction short of A. It still counts as a drawn gesture, so onboarding
    // and the recorded directions are kept and no click is replayed.
    EXPECT_EQ(source.release({30, 35}), consume);
    EXPECT_EQ(h.calls, (QStringList{QStringLiteral("onboarding"), QStringLiteral("release@(30,35)")}));
    EXPECT_EQ(h.recognizer->lastRecordedDirections(), (QList<D>{D::right, D::down}));
}

TEST_F(GestureSession, FirstDirectionWithoutChildPassesTheRestOfTheStroke) {
    h.addGlobal({D::left}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();
    EXPECT_EQ(source.press({0, 0}), consume);
    // No pattern starts with right, so the stroke is given up on the very drag that began it. From
    // here on events go to the application, and the host gets neither a release nor a menu
    // request.
    EXPECT_EQ(source.drag({30, 0}), passThrough);
    EXPECT_FALSE(recognizer.isRecording());
    EXPECT_FALSE(overlay().isOverlayVisible);
    EXPECT_EQ(source.drag({60, 0}), passThrough);
    EXPECT_EQ(source.release({60, 0}), passThrough);
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_TRUE(recognizer.lastRecordedDirections().isEmpty());
}

TEST_F(GestureSession, WalkFailingLaterReplaysTheClickAtTheLastDragPoint) {
    h.addGlobal({D::right, D::down}, QStringLiteral("A"));
    h.buildStarted();
    source.press({0, 0});
    EXPECT_EQ(source.drag({30, 0}), consume);
    EXPECT_TRUE(overlay().isOverlayVisible);
    EXPECT_EQ(source.drag({30, -30}), consume); // up: no pattern continues
    EXPECT_FALSE(overlay().isOverlayVisible);
    EXPECT_FALSE(h.recognizer->isRecording());
    // After a later failure the drags are still swallowed, unlike after a failure on the first
    // direction. Their positions are remembered, so the menu opens at (32,-60), the last drag, and
    // not at the release point (40,-70).
    EXPECT_EQ(source.drag({31, -50}), consume);
    EXPECT_EQ(source.drag({32, -60}), consume);
    EXPECT_EQ(source.release({40, -70}), consume);
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("menu@(32,-60)")});
    EXPECT_FALSE(h.preferences->onboardingGesturePerformed());
}

TEST_F(GestureSession, WalkFailingOnTheLastDragReplaysTheClickAtThePressPoint) {
    h.addGlobal({D::right, D::down}, QStringLiteral("A"));
    h.buildStarted();
    source.press({5, 5});
    source.drag({35, 5});
    // Up from (35,5) by 30 breaks the walk. No drag follows to supply a newer position, so the
    // click falls back to the press point.
    source.drag({35, -25});
    EXPECT_EQ(source.release({35, -25}), consume);
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("menu@(5,5)")});
}

TEST_F(GestureSession, EscapeCancelsADrawnStrokeWithAReleaseAtTheNewestSample) {
    h.addGlobal({D::right, D::down}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();
    EXPECT_EQ(source.key(53), passThrough); // no session
    source.press({0, 0});
    EXPECT_EQ(source.key(53), passThrough); // a pending press is not a stroke
    source.drag({30, 0});
    // Adds no direction, yet it is the newest sample, and so the cancellation places its release
    // at (45,2) rather than at (30,0).
    source.drag({45, 2});
    // A neighbouring key code leaves the stroke alone; 53 is the one that cancels.
    EXPECT_EQ(source.key(54), passThrough);
    EXPECT_EQ(source.key(53), consume);
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("release@(45,2)")});
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
    EXPECT_EQ(overlay(), GestureOverlayState{});
    // The stroke ended with the key, so the rest of the drag is passed on and no second release is
    // requested.
    EXPECT_EQ(source.drag({45, 40}), passThrough);
    EXPECT_EQ(source.release({45, 40}), passThrough);
    EXPECT_EQ(h.calls.size(), 1);
}

TEST_F(GestureSession, StopDuringAStrokeAsksForTheReleaseAndEndsCapture) {
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.build();
    recognizer.start();
    source.press({0, 0});
    source.drag({30, 0});
    recognizer.stop();
    // The release uses the newest sample, as no release event has arrived. Without it the host
    // would be left with an unfinished stroke.
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("release@(30,0)")});
    EXPECT_FALSE(source.isCapturing());
    EXPECT_EQ(source.key(53), passThrough);
}

// Describes one stroke: the limit in the preferences, how long it is held in seconds, and whether
// it should be cut off.
struct TimeoutRow {
    std::optional<double> maxDuration;
    double heldFor;
    bool timesOut;
};

void PrintTo(const TimeoutRow &row, std::ostream *out) {
    *out << "max " << row.maxDuration.value_or(-99) << " held " << row.heldFor;
}

class GestureSessionTimeout : public GestureSession, public ::testing::WithParamInterface<TimeoutRow> {};

TEST_P(GestureSessionTimeout, StrokesHeldTooLongAreCutOff) {
    const auto row = GetParam();
    h.preferences->setMaxGestureDuration(row.maxDuration);
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();
    source.press({0, 0});
    source.drag({30, 0});
    // Only the clock moves here. The time-out has to fire from the scheduler, since no further
    // event arrives before the checks.
    h.scheduler.advance(seconds(row.heldFor));
    if (!row.timesOut) {
        EXPECT_TRUE(recognizer.isRecording());
        EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
        EXPECT_EQ(source.release({40, 0}), consume);
        EXPECT_TRUE(h.calls.contains(QStringLiteral("matched:A")));
        return;
    }
    EXPECT_EQ(recognizer.lastFailure(), GestureRecognitionFailure::gestureTimedOut);
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("release@(30,0)")});
    EXPECT_EQ(source.drag({40, 0}), passThrough);
    EXPECT_EQ(source.release({40, 0}), passThrough);
    EXPECT_EQ(h.calls.size(), 1);
}

// An absent, zero or negative limit means no limit, even after 1000 s. With a limit of 2 s the
// boundary counts as too long: 1.99 s passes and 2 s is cut off.
INSTANTIATE_TEST_SUITE_P(Durations, GestureSessionTimeout,
                         ::testing::Values(TimeoutRow{std::nullopt, 1000, false}, TimeoutRow{0, 1000, false},
                                           TimeoutRow{-1, 1000, false}, TimeoutRow{2, 1.99, false},
                                           TimeoutRow{2, 2, true}, TimeoutRow{2, 30, true}));

TEST_F(GestureSession, TimeOutOfAnEarlierStrokeDoesNotCutTheNextOne) {
    h.preferences->setMaxGestureDuration(2);
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();
    source.press({0, 0});
    source.drag({30, 0});
    // The first stroke's limit would run out at 2 s, which is 0.5 s into the second stroke. By the
    // last check the second has been held for 1 s, so a cut here could only come from a leftover
    // timer.
    h.scheduler.advance(seconds(1.5));
    source.release({30, 0});
    source.press({0, 0});
    source.drag({30, 0});
    h.scheduler.advance(seconds(1));
    EXPECT_TRUE(recognizer.isRecording());
    EXPECT_EQ(recognizer.lastFailure(), std::nullopt);
}

TEST_F(GestureSession, RegistrationModeRecordsThePatternInsteadOfMatching) {
    h.addGlobal({D::right, D::down}, QStringLiteral("A"));
    h.modifierRule = [](GestureModifierFlags, const BundleIdentifier &) { return false; };
    auto &recognizer = h.buildStarted();
    recognizer.setRegistrationMode(true);

    EXPECT_EQ(source.press({0, 0}), consume); // missing modifiers do not stop a recording
    EXPECT_EQ(source.drag({30, 0}), consume);
    EXPECT_EQ(source.drag({30, 30}), consume);
    // Right, down, left goes beyond the registered pattern, which would end an ordinary walk.
    // While recording, directions are collected without regard to existing patterns, and no match
    // is reported.
    EXPECT_EQ(source.drag({0, 30}), consume);
    EXPECT_EQ(source.release({0, 31}), consume);
    EXPECT_EQ(h.calls, (QStringList{QStringLiteral("onboarding"), QStringLiteral("release@(0,31)")}));
    EXPECT_EQ(recognizer.lastRecordedDirections(), (QList<D>{D::right, D::down, D::left}));
}

// Start thresholds: Chebyshev distance from the press, strictly greater than the larger of the two thresholds
// (the movement threshold alone in registration mode).
struct StartRow {
    bool registration;
    // Offset from the press at (100,100), not an absolute position.
    GesturePoint drag;
    bool starts;
};

void PrintTo(const StartRow &row, std::ostream *out) {
    *out << (row.registration ? "registration " : "") << "(" << row.drag.x << "," << row.drag.y << ")";
}

class GestureSessionStart : public GestureSession, public ::testing::WithParamInterface<StartRow> {};

TEST_P(GestureSessionStart, BeginsOnlyPastTheStartThreshold) {
    const auto row = GetParam();
    h.addGlobal({D::right}, QStringLiteral("A"));
    // Needed by the row that drags up by 26: without a pattern starting with up, the session would
    // begin and end on the same drag and isRecording() would be false.
    h.addGlobal({D::up}, QStringLiteral("B"));
    auto &recognizer = h.buildStarted();
    recognizer.setRegistrationMode(row.registration);
    EXPECT_EQ(source.press({100, 100}), consume);
    EXPECT_EQ(source.drag({100 + row.drag.x, 100 + row.drag.y}), consume);
    // The tree request marks the start of a session, and in registration mode it is made as well.
    EXPECT_EQ(h.trees.requests.size(), row.starts ? 1u : 0u);
    EXPECT_EQ(recognizer.isRecording(), row.starts);
}

// The rows sit on either side of each limit, 25 normally and 10 in registration mode. The diagonal
// (-25,25) is about 35.4 long in a straight line, yet its larger axis is 25 and so it does not
// start.
INSTANTIATE_TEST_SUITE_P(Thresholds, GestureSessionStart,
                         ::testing::Values(StartRow{false, {25, 0}, false}, StartRow{false, {26, 0}, true},
                                           StartRow{false, {-25, 25}, false}, StartRow{false, {0, -26}, true},
                                           StartRow{true, {10, 0}, false}, StartRow{true, {11, 0}, true},
                                           StartRow{true, {-10, -10}, false}, StartRow{true, {0, 10.5}, true}));

TEST_F(GestureSession, LargerMovementThresholdRaisesTheStartThreshold) {
    // 40 is above the direction threshold of 25 and so becomes the start threshold: a drag of
    // exactly 40 is not enough, 41 is.
    h.preferences->setMinMovementThreshold(40);
    h.buildStarted();
    source.press({0, 0});
    source.drag({40, 0});
    EXPECT_TRUE(h.trees.requests.empty());
    source.drag({41, 0});
    EXPECT_EQ(h.trees.requests.size(), 1u);
}

TEST_F(GestureSession, DirectionsChangeOnlyPastTheDirectionThreshold) {
    h.addGlobal({D::right, D::down}, QStringLiteral("A"));
    h.buildStarted();
    source.press({0, 0});
    EXPECT_EQ(source.drag({30, 5}), consume);
    // The start distance already exceeds the direction threshold: the first direction comes at once.
    EXPECT_EQ(overlay().gestureDirections, QList<D>{D::right});
    EXPECT_TRUE(overlay().isOverlayVisible);
    // The first point is the press and the last is the corner that moves along with the current
    // direction.
    EXPECT_EQ(overlay().normalizedDirectionPoints, (QList<GesturePoint>{{0, 0}, {30, 5}}));

    source.drag({50, 5}); // continuing right moves the corner
    EXPECT_EQ(overlay().gestureDirections, QList<D>{D::right});
    EXPECT_EQ(overlay().normalizedDirectionPoints, (QList<GesturePoint>{{0, 0}, {50, 5}}));

    source.drag({50, 30}); // down by 25 from the corner: not yet a turn
    EXPECT_EQ(overlay().gestureDirections, QList<D>{D::right});
    // The sample that falls short of a turn changes neither the directions nor the corner.
    EXPECT_EQ(overlay().normalizedDirectionPoints, (QList<GesturePoint>{{0, 0}, {50, 5}}));

    source.drag({50, 31}); // 26: a new segment
    EXPECT_EQ(overlay().gestureDirections, (QList<D>{D::right, D::down}));
    EXPECT_EQ(overlay().normalizedDirectionPoints, (QList<GesturePoint>{{0, 0}, {50, 5}, {50, 31}}));
}

TEST_F(GestureSession, RawSamplesArePublishedEveryTenSamples) {
    h.addGlobal({D::right}, QStringLiteral("A"));
    h.buildStarted();
    source.press({0, 0});
    source.drag({30, 0}); // begins the session (published with its start point), then a new corner
    EXPECT_EQ(overlay().points, (QList<GesturePoint>{{0, 0}}));
    for (int x = 31; x < 40; ++x) {
        source.drag({double(x), 0});
    }
    EXPECT_EQ(overlay().points.size(), 1); // nine samples after the corner
    // The tenth sample after the corner publishes the buffer: the press, the drag to 30 and the
    // ten drags from 31 to 40 make 12 points.
    source.drag({40, 0});
    EXPECT_EQ(overlay().points.size(), 12);
    EXPECT_EQ(overlay().points.back(), (GesturePoint{40, 0}));
}

TEST_F(GestureSession, SampleBufferKeepsTheNewestThousand) {
    h.addGlobal({D::right}, QStringLiteral("A"));
    h.buildStarted();
    // Mirrors what the recogniser should have buffered, beginning with the press point.
    QList<GesturePoint> sent{{0, 0}};
    source.press({0, 0});
    for (int k = 1; k <= 1004; ++k) {
        // The first drag lands at x = 26, past the start threshold, so the session begins at once
        // and no early drag is missing from the buffer.
        sent.append({25.0 + k, 0});
        ASSERT_EQ(source.drag(sent.back()), consume);
    }
    // Keep drawing until the samples are published again, then compare with the newest thousand sent.
    for (int k = 0; k < 10 && overlay().points.back() != sent.back(); ++k) {
        sent.append({sent.back().x + 1, 0});
        source.drag(sent.back());
    }
    const auto points = overlay().points;
    ASSERT_GT(sent.size(), 1005);
    EXPECT_EQ(points.size(), 1000);
    // The oldest samples are dropped, the press point among them, while the corner list keeps its
    // two points because it is stored apart from the samples.
    EXPECT_EQ(points, sent.mid(sent.size() - 1000));
    EXPECT_EQ(overlay().normalizedDirectionPoints.size(), 2);
}

TEST_F(GestureSession, ResetActiveSessionCancelsWithAReleaseRequest) {
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();
    source.press({0, 0});
    source.drag({30, 0});
    recognizer.resetActiveSession();
    EXPECT_EQ(h.calls, QStringList{QStringLiteral("release@(30,0)")});
    // The session is gone, so the real release is passed on instead of asking the host for a
    // second one.
    EXPECT_EQ(source.release({30, 0}), passThrough);
    recognizer.resetActiveSession(); // nothing left to cancel
    EXPECT_EQ(h.calls.size(), 1);
}

TEST_F(GestureSession, HostStoppingFromTheMatchCallbackGetsOneRelease) {
    h.addGlobal({D::right}, QStringLiteral("A"));
    auto &recognizer = h.buildStarted();
    // Calls back into the recogniser while it is still handling the release. Stopping during a
    // stroke asks for a release itself, so the two paths together must produce one request and not
    // two.
    h.onMatched = [&] { recognizer.stop(); };
    source.press({0, 0});
    source.drag({30, 0});
    EXPECT_EQ(source.release({35, 0}), consume);
    EXPECT_EQ(h.calls, (QStringList{QStringLiteral("onboarding"), QStringLiteral("matched:A"),
                                    QStringLiteral("release@(35,0)")}));
    EXPECT_FALSE(recognizer.isEnabled());
    EXPECT_EQ(recognizer.snapshot().overlay, GestureOverlayState{});
}

TEST_F(GestureSession, RecogniserGoneLeavesTheSourceWithoutHandler) {
    h.buildStarted();
    ASSERT_TRUE(source.isCapturing());
    // The source is still held by the harness and can deliver events after this. The recogniser
    // therefore has to end capture, remove its handler and detach the overlay as it is destroyed,
    // or the next press would reach a dead object.
    h.recognizer.reset();
    EXPECT_FALSE(source.isCapturing());
    EXPECT_EQ(h.overlay->attached, nullptr);
    EXPECT_EQ(source.press({0, 0}), passThrough);
}

} // namespace

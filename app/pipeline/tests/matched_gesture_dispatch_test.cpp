#include "pipeline/matched_gesture_dispatch.h"

#include "foundation/manual_scheduler.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using Outcome = RunningApplicationActivationOutcome;

class OneWindowHitTest final : public tavlo::WindowHitTestProvider {
public:
    tavlo::WindowHitTestResult hitTest(tavlo::Point at) const override {
        points.append(at);
        tavlo::WindowSnapshot snapshot;
        snapshot.ownerPID = 20;
        snapshot.id = 9;
        snapshot.ownerBundleID = QStringLiteral("firefox");
        return tavlo::WindowHitTestResult::found(snapshot);
    }
    mutable QList<tavlo::Point> points;
};

class ScriptedActivator final : public RunningApplicationActivating {
public:
    Outcome activate(qint32, std::optional<quint32>) override {
        ++calls;
        return answer;
    }
    Outcome answer = Outcome::activated();
    int calls = 0;
};

// The window under the press belongs to another application than the one with the focus (window 7).
class MatchedGestureDispatchTest : public ::testing::Test {
protected:
    MatchedGestureDispatch makeDispatch() {
        auto underCursor = std::make_shared<UnderCursorActivator>(
            [this] { return enabled; }, [] { return std::optional<QString>(QStringLiteral("org.kde.kate")); }, hitTest,
            activator, [this] { return active; });
        return MatchedGestureDispatch(
            scheduler, underCursor, [this] { return active; }, [this](const QUuid &id) { ran.append(id); });
    }

    foundation::ManualScheduler scheduler;
    std::shared_ptr<OneWindowHitTest> hitTest = std::make_shared<OneWindowHitTest>();
    std::shared_ptr<ScriptedActivator> activator = std::make_shared<ScriptedActivator>();
    bool enabled = true;
    std::optional<quint32> active = 7;
    QList<QUuid> ran;
    const QUuid gesture = QUuid::createUuid();
};

TEST_F(MatchedGestureDispatchTest, TheActionsWaitUntilTheWindowUnderThePressHasTheFocus) {
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    // Nothing happens inside the release's own handling.
    EXPECT_EQ(activator->calls, 0);
    scheduler.runPending();
    ASSERT_EQ(hitTest->points.size(), 1);
    EXPECT_EQ(hitTest->points.front(), (tavlo::Point{300, 40}));
    EXPECT_EQ(activator->calls, 1);
    scheduler.advance(50ms);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(dispatch.isWaitingForFocus());

    active = 9;
    scheduler.advance(MatchedGestureDispatch::focusPollInterval);
    EXPECT_EQ(ran, QList<QUuid>{gesture});
    EXPECT_FALSE(dispatch.isWaitingForFocus());
}

TEST_F(MatchedGestureDispatchTest, AWindowThatNeverGetsTheFocusGetsNoKeysElsewhere) {
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.advance(MatchedGestureDispatch::focusTimeout + 100ms);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(dispatch.isWaitingForFocus());

    // An activation the desktop could not even ask for runs nothing either.
    activator->answer = Outcome::failed();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.advance(MatchedGestureDispatch::focusTimeout + 100ms);
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(MatchedGestureDispatchTest, NothingToBringForwardRunsTheGestureWhereTheFocusIs) {
    auto dispatch = makeDispatch();
    // Already the active window.
    active = 9;
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.runPending();
    EXPECT_EQ(ran.size(), 1);
    EXPECT_EQ(activator->calls, 0);

    // Switched off: the frontmost application's gesture runs there.
    active = 7;
    enabled = false;
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.runPending();
    EXPECT_EQ(ran.size(), 2);
    EXPECT_EQ(activator->calls, 0);

    // No press seen for this stroke (the application was asked of the frontmost one): at once.
    enabled = true;
    dispatch.matched(gesture);
    EXPECT_EQ(ran.size(), 3);
}

TEST_F(MatchedGestureDispatchTest, ANewerGestureReplacesOneStillWaiting) {
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.runPending();
    const QUuid newer = QUuid::createUuid();
    dispatch.pressedAt({300, 40});
    dispatch.matched(newer);
    active = 9;
    scheduler.advance(100ms);
    EXPECT_EQ(ran, QList<QUuid>{newer});
}

} // namespace
} // namespace sorvel

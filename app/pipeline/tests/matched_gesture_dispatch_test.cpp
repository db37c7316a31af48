#include "pipeline/matched_gesture_dispatch.h"

#include "foundation/manual_scheduler.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using Outcome = RunningApplicationActivationOutcome;
using Selection = GestureActionSelection;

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

// Records what the dispatch asks of the gesture: which actions ran, and which focus problems the user was told of.
class RecordingRunner final : public MatchedGestureRunning {
public:
    std::shared_ptr<GestureRunReport> beginRun(const QUuid &id) override {
        begun.append(id);
        return exists ? std::make_shared<GestureRunReport>(QStringLiteral("G"), nullptr, nullptr) : nullptr;
    }
    bool hasFocusBoundActions(const QUuid &) override { return focusBound; }
    void runActions(const QUuid &id, Selection selection, const std::shared_ptr<GestureRunReport> &run) override {
        EXPECT_TRUE(run);
        runs.append({id, selection});
    }
    void focusUnavailable(const QUuid &id, GestureFocusProblem problem,
                          const std::shared_ptr<GestureRunReport> &) override {
        problems.append({id, problem});
    }

    bool exists = true;
    bool focusBound = true;
    QList<QUuid> begun;
    QList<std::pair<QUuid, Selection>> runs;
    QList<std::pair<QUuid, GestureFocusProblem>> problems;
};

// The window under the press belongs to another application than the one with the focus (window 7).
class MatchedGestureDispatchTest : public ::testing::Test {
protected:
    MatchedGestureDispatch makeDispatch() {
        auto underCursor = std::make_shared<UnderCursorActivator>(
            [this] { return enabled; }, [] { return std::optional<QString>(QStringLiteral("org.kde.kate")); }, hitTest,
            activator, [this] { return active; }, [this](quint32) { return takesFocus; });
        return MatchedGestureDispatch(
            scheduler, underCursor, [this] { return active; }, runner);
    }

    QList<std::pair<QUuid, Selection>> focusBoundRuns() const {
        QList<std::pair<QUuid, Selection>> result;
        for (const auto &run : runner->runs) {
            if (run.second != Selection::withoutFocus) {
                result.append(run);
            }
        }
        return result;
    }

    foundation::ManualScheduler scheduler;
    std::shared_ptr<OneWindowHitTest> hitTest = std::make_shared<OneWindowHitTest>();
    std::shared_ptr<ScriptedActivator> activator = std::make_shared<ScriptedActivator>();
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    bool enabled = true;
    bool takesFocus = true;
    std::optional<quint32> active = 7;
    const QUuid gesture = QUuid::createUuid();
};

TEST_F(MatchedGestureDispatchTest, KeysWaitUntilTheWindowUnderThePressHasTheFocusTheRestRunsAtOnce) {
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    // Media keys, opening things and desktop functions need no window: they run inside the release's handling.
    EXPECT_EQ(runner->runs, (QList<std::pair<QUuid, Selection>>{{gesture, Selection::withoutFocus}}));
    EXPECT_EQ(activator->calls, 0);
    scheduler.runPending();
    ASSERT_EQ(hitTest->points.size(), 1);
    EXPECT_EQ(hitTest->points.front(), (tavlo::Point{300, 40}));
    EXPECT_EQ(activator->calls, 1);
    scheduler.advance(50ms);
    EXPECT_TRUE(focusBoundRuns().isEmpty());
    EXPECT_TRUE(dispatch.isWaitingForFocus());

    active = 9;
    scheduler.advance(MatchedGestureDispatch::focusPollInterval);
    EXPECT_EQ(focusBoundRuns(), (QList<std::pair<QUuid, Selection>>{{gesture, Selection::focusBound}}));
    EXPECT_FALSE(dispatch.isWaitingForFocus());
    EXPECT_TRUE(runner->problems.isEmpty());
    EXPECT_EQ(runner->begun.size(), 1) << "one run for both parts";
}

TEST_F(MatchedGestureDispatchTest, AWindowThatNeverGetsTheFocusGetsNoKeysElsewhereAndTheUserIsTold) {
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.advance(MatchedGestureDispatch::focusTimeout + 100ms);
    EXPECT_TRUE(focusBoundRuns().isEmpty());
    EXPECT_FALSE(dispatch.isWaitingForFocus());
    using Problems = QList<std::pair<QUuid, GestureFocusProblem>>;
    EXPECT_EQ(runner->problems, (Problems{{gesture, GestureFocusProblem::activationRefused}}));

    // An activation the desktop could not even ask for runs no keys either.
    activator->answer = Outcome::failed();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.advance(MatchedGestureDispatch::focusTimeout + 100ms);
    EXPECT_TRUE(focusBoundRuns().isEmpty());
    EXPECT_EQ(runner->problems.size(), 2);
    EXPECT_EQ(runner->runs.size(), 2) << "the actions that need no focus ran both times";
}

// A window whose input hint is off is not asked to come forward: its keys would go nowhere.
TEST_F(MatchedGestureDispatchTest, AWindowThatTakesNoFocusIsNotActivatedAndItsKeysAreNotPosted) {
    takesFocus = false;
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.advance(MatchedGestureDispatch::focusTimeout + 100ms);
    EXPECT_EQ(activator->calls, 0);
    EXPECT_EQ(runner->runs, (QList<std::pair<QUuid, Selection>>{{gesture, Selection::withoutFocus}}));
    using Problems = QList<std::pair<QUuid, GestureFocusProblem>>;
    EXPECT_EQ(runner->problems, (Problems{{gesture, GestureFocusProblem::windowTakesNoFocus}}));
}

TEST_F(MatchedGestureDispatchTest, AGestureWithoutKeysNeverWaitsForAWindow) {
    runner->focusBound = false;
    auto dispatch = makeDispatch();
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(activator->calls, 0);
    EXPECT_EQ(runner->runs, (QList<std::pair<QUuid, Selection>>{{gesture, Selection::withoutFocus}}));

    // A gesture deleted before it ran does nothing.
    runner->exists = false;
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    EXPECT_EQ(runner->runs.size(), 1);
}

TEST_F(MatchedGestureDispatchTest, NothingToBringForwardRunsTheGestureWhereTheFocusIs) {
    auto dispatch = makeDispatch();
    // Already the active window.
    active = 9;
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    scheduler.runPending();
    EXPECT_EQ(focusBoundRuns().size(), 1);
    EXPECT_EQ(activator->calls, 0);

    // Switched off: the frontmost application's gesture runs there, all of it at once and in its order.
    active = 7;
    enabled = false;
    dispatch.pressedAt({300, 40});
    dispatch.matched(gesture);
    EXPECT_EQ(runner->runs.last(), (std::pair<QUuid, Selection>{gesture, Selection::all}));
    EXPECT_EQ(activator->calls, 0);

    // No press seen for this stroke (the application was asked of the frontmost one): at once.
    enabled = true;
    dispatch.matched(gesture);
    EXPECT_EQ(runner->runs.last(), (std::pair<QUuid, Selection>{gesture, Selection::all}));
    EXPECT_EQ(focusBoundRuns().size(), 3);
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
    EXPECT_EQ(focusBoundRuns(), (QList<std::pair<QUuid, Selection>>{{newer, Selection::focusBound}}));
}

} // namespace
} // namespace sorvel

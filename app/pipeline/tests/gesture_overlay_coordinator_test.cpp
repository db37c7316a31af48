#include "pipeline/gesture_overlay_coordinator.h"

#include "foundation/manual_scheduler.h"
#include "pellum/gesture_recognizer.h"
#include "pellum/testing/scripted_event_source.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace sorvel {
namespace {

struct WindowLog {
    QList<QRect> made;
    QList<QString> calls;
    // The screens whose windows show a stroke.
    QList<int> showing;
};

// A window names itself in the log by the left edge of its screen, so tests that compare calls
// need screens with different x values.
class RecordingWindow final : public GestureOverlayWindowing {
public:
    RecordingWindow(WindowLog &log, QRect screen) : m_log(log), m_screen(screen) { m_log.made.append(screen); }
    void orderFrontRegardless() override { m_log.calls.append(QStringLiteral("front %1").arg(m_screen.x())); }
    void orderOut() override { m_log.calls.append(QStringLiteral("out %1").arg(m_screen.x())); }
    bool clearForCapture() override {
        m_log.calls.append(QStringLiteral("clear %1").arg(m_screen.x()));
        // True only if this window was showing a stroke. The entry is removed at the same time, so
        // a second clear of the same window answers false.
        return m_log.showing.removeAll(m_screen.x()) > 0;
    }

private:
    // A reference to the fixture's log: the coordinators are locals of the test bodies, so their
    // windows are gone before the log is.
    WindowLog &m_log;
    QRect m_screen;
};

class GestureOverlayCoordinatorTest : public ::testing::Test {
protected:
    GestureOverlayCoordinator makeCoordinator() {
        // The screen list is read through the fixture at each call, so a change to `screens` takes
        // effect the next time the coordinator asks for it.
        return GestureOverlayCoordinator(
            pellum::GestureOverlayDependencies(scheduler, 1.0 / 60), [this] { return screens; },
            [this](pellum::GestureRecognizerObserving &, const QRect &screen, const QList<QRect> &,
                   const pellum::GestureOverlayDependencies &) -> std::unique_ptr<GestureOverlayWindowing> {
                return std::make_unique<RecordingWindow>(log, screen);
            },
            [this] { log.calls.append(QStringLiteral("round trip")); });
    }

    foundation::ManualScheduler scheduler;
    std::shared_ptr<pellum::testing::ScriptedEventSource> source =
        std::make_shared<pellum::testing::ScriptedEventSource>();
    // The recogniser keeps a reference to the scheduler and takes the source, so both are declared
    // above it. No bundle has a gesture tree here; the tests need only something to attach to.
    pellum::GestureRecognizer<QUuid> recognizer{
        scheduler, source, [](const pellum::BundleIdentifier &) { return nullptr; },
        pellum::GestureRecognizerConfiguration<QUuid>([] { return true; }, [] { return true; })};
    QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)};
    WindowLog log;
};

TEST_F(GestureOverlayCoordinatorTest, AttachShowsOneWindowPerScreenAndASecondAttachStillLeavesOnePerScreen) {
    auto coordinator = makeCoordinator();
    coordinator.attach(recognizer);
    EXPECT_EQ(log.made, screens);
    EXPECT_EQ(coordinator.windowCount(), 2);
    coordinator.attach(recognizer);
    EXPECT_EQ(coordinator.windowCount(), 2);
    // The second attach takes both old windows off the screen before it shows the new ones, so two
    // windows never cover the same screen.
    EXPECT_EQ(log.calls,
              (QList<QString>{QStringLiteral("front 0"), QStringLiteral("front 1280"), QStringLiteral("out 0"),
                              QStringLiteral("out 1280"), QStringLiteral("front 0"), QStringLiteral("front 1280")}));
}

// A capture reads the screen on a connection of its own: the answer comes once the server has taken the stroke away,
// and costs a round trip only when there was a stroke to take away.
TEST_F(GestureOverlayCoordinatorTest, ClearingForACaptureClearsEveryWindowAndAnswersOnceTheServerHasIt) {
    auto coordinator = makeCoordinator();
    coordinator.attach(recognizer);
    // Drops the "front" entries of the attach, leaving only what the clearing does to compare.
    log.calls.clear();
    log.showing = {1280};
    std::optional<bool> shown;
    coordinator.clearForCapture([&](bool anything) {
        shown = anything;
        log.calls.append(QStringLiteral("answer"));
    });
    // The answer has already come when clearForCapture returns, as the round trip of this fixture
    // completes at once.
    EXPECT_EQ(shown, true);
    // The first window shows nothing and is cleared all the same, and the second is still reached
    // after it. One window with a stroke is enough to need the round trip, which has to come
    // before the answer.
    EXPECT_EQ(log.calls, (QList<QString>{QStringLiteral("clear 0"), QStringLiteral("clear 1280"),
                                         QStringLiteral("round trip"), QStringLiteral("answer")}));

    // The first pass emptied `showing`, so the same call now finds no stroke: it answers false and
    // skips the round trip.
    log.calls.clear();
    coordinator.clearForCapture([&](bool anything) { shown = anything; });
    EXPECT_EQ(shown, false);
    EXPECT_EQ(log.calls, (QList<QString>{QStringLiteral("clear 0"), QStringLiteral("clear 1280")}));
}

TEST_F(GestureOverlayCoordinatorTest, NoScreensNoWindowsAndDetachingTwiceIsHarmless) {
    screens.clear();
    auto coordinator = makeCoordinator();
    coordinator.attach(recognizer);
    EXPECT_EQ(coordinator.windowCount(), 0);
    coordinator.detach();
    coordinator.detach();
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(GestureOverlayCoordinatorTest, ChangedScreensGetTheirWindowsWhileAttachedOnly) {
    auto coordinator = makeCoordinator();
    // Not attached yet, so a change of screens must not build windows.
    coordinator.screensChanged();
    EXPECT_TRUE(log.made.isEmpty());

    coordinator.attach(recognizer);
    screens.removeLast();
    coordinator.screensChanged();
    EXPECT_EQ(coordinator.windowCount(), 1);
    screens.append(QRect(0, -768, 1024, 768));
    coordinator.screensChanged();
    EXPECT_EQ(coordinator.windowCount(), 2);
    // A screen above the first one has a negative y; its geometry has to reach the factory
    // unchanged.
    EXPECT_EQ(log.made.back(), QRect(0, -768, 1024, 768));

    coordinator.detach();
    screens.append(QRect(5000, 0, 10, 10));
    coordinator.screensChanged();
    // Three screens are listed by now, but after detaching the change is ignored.
    EXPECT_EQ(coordinator.windowCount(), 0);
}

TEST_F(GestureOverlayCoordinatorTest, AScreenWithoutAWindowIsSkipped) {
    GestureOverlayCoordinator coordinator(
        pellum::GestureOverlayDependencies(scheduler, 1.0 / 60), [this] { return screens; },
        [](pellum::GestureRecognizerObserving &, const QRect &, const QList<QRect> &,
           const pellum::GestureOverlayDependencies &) -> std::unique_ptr<GestureOverlayWindowing> { return nullptr; });
    // The factory returns null for both screens. Neither counts as a window, and attach must not
    // call into the missing ones.
    coordinator.attach(recognizer);
    EXPECT_EQ(coordinator.windowCount(), 0);
}

} // namespace
} // namespace sorvel

#include "pipeline/recognition_pipeline.h"
#include "pipeline/under_cursor_activation.h"
#include "pipeline/x11/x11_window_change_watcher.h"
#include "testing/sanitized_build.h"

#include "live_pipeline_services.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <array>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using testing::pumpFor;
using testing::pumpUntil;
using testing::xdotool;

const QString clientId = QStringLiteral("sorvel-pipeline-client");
const QString otherId = QStringLiteral("SorvelOtherClient");

QString number(int value) {
    return QString::number(value);
}

// The whole pipeline on the live desktop: the seeded stores, the X11 source, the window list, the running
// applications with a desktop entry naming the test client, and the live action executor.
class RecognitionPipelineLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.showAndWaitUntilManaged());
        ASSERT_TRUE(other.showAndWaitUntilManaged());
        focus(client);
        centerX = clientRecorder.rootX() + 200;
        centerY = clientRecorder.rootY() + 150;
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
        // The seeded Back gesture posts Alt+Left.
        backKey = XKeysymToKeycode(client.display(), XK_Left);
        bracketLeft = XKeysymToKeycode(client.display(), XK_bracketleft);
        bracketRight = XKeysymToKeycode(client.display(), XK_bracketright);
        escape = XKeysymToKeycode(client.display(), XK_Escape);

        ASSERT_TRUE(live.workspace);
        // The workspace learns about the windows from the server: let it catch up.
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
            for (const auto &application : live.workspace->runningApplications()) {
                if (application.bundleIdentifier == clientId) {
                    return true;
                }
            }
            return false;
        }));
        pipeline = std::make_unique<RecognitionPipeline>(
            live.pipelineServices(makeX11WindowActivation(), std::make_shared<X11WindowChangeWatcher>()));
        // Capture starts on a later turn of the event loop; a press made before the grab is in place would go
        // straight to the window.
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return pipeline->recognizer()->isEnabled(); }));
    }

    void TearDown() override {
        pipeline.reset();
        testing_support::releaseHeldInput(client.display());
    }

    void focus(testing_support::X11TestWindow &window) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), number(int(window.id()))}));
    }

    bool rightClick() {
        return xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}) &&
               xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}) &&
               xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
    }
    // Presses at the centre and draws `steps` moves of 30 pixels to the left, without releasing.
    bool beginStrokeLeft(int steps = 4) {
        if (!xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")})) {
            return false;
        }
        for (int step = 1; step <= steps; ++step) {
            if (!xdotool({QStringLiteral("mousemove"), number(centerX - 30 * step), number(centerY)})) {
                return false;
            }
        }
        return pumpUntil(clientRecorder, [&] { return pipeline->recognizer()->snapshot().overlay.isOverlayVisible; });
    }
    bool release() { return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}); }

    int keyPresses(testing::X11EventRecorder &recorder, unsigned int keycode, unsigned int state) const {
        int total = 0;
        for (const auto &record : recorder.events) {
            total += record.type == KeyPress && record.detail == keycode && (record.state & state) == state ? 1 : 0;
        }
        return total;
    }

    // Both clients are registered, each with a gesture of its own for a stroke to the left: the client's posts
    // Control+], the other's Control+[.
    void giveEachClientItsOwnLeftStroke() {
        ASSERT_TRUE(
            live.apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), true, RequiredModifierKeys::none()}));
        ASSERT_TRUE(
            live.apps->add(AppInfo{otherId, QStringLiteral("Other Client"), true, RequiredModifierKeys::none()}));
        ASSERT_TRUE(live.gestures->add(
            GestureInfo::make(QStringLiteral("Client's"), {pellum::GestureDirection::left},
                              {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘]")))},
                              GestureScope::app(clientId))));
        ASSERT_TRUE(live.gestures->add(
            GestureInfo::make(QStringLiteral("Other's"), {pellum::GestureDirection::left},
                              {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘[")))},
                              GestureScope::app(otherId))));
    }

    // A plain right click reaches the client once, press and release.
    void expectPlainClickWorks() {
        const int presses = clientRecorder.count(ButtonPress, Button3);
        const int releases = clientRecorder.count(ButtonRelease, Button3);
        ASSERT_TRUE(rightClick());
        ASSERT_TRUE(
            pumpUntil(clientRecorder, [&] { return clientRecorder.count(ButtonRelease, Button3) == releases + 1; }));
        pumpFor(clientRecorder, 100ms);
        EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), presses + 1);
        EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), releases + 1);
    }

    testing_support::X11TestWindow client{QRect(100, 100, 600, 400), "sorvel-pipeline-client", "SorvelPipelineClient",
                                          QStringLiteral("Pipeline client"), getpid()};
    testing_support::X11TestWindow other{QRect(1400, 100, 400, 300), "sorvel-other-client", "SorvelOtherClient",
                                         QStringLiteral("Other client"), getpid()};
    testing::X11EventRecorder clientRecorder{client};
    testing::X11EventRecorder otherRecorder{other};

    testing::LivePipelineServices live{{{clientId, QStringLiteral("Pipeline Client"), "SorvelPipelineClient"}}};
    std::unique_ptr<RecognitionPipeline> pipeline;

    int centerX = 0;
    int centerY = 0;
    unsigned int backKey = 0;
    unsigned int bracketLeft = 0;
    unsigned int bracketRight = 0;
    unsigned int escape = 0;
};

// Under the address sanitizer the program answers a press several times slower; these tests race the X server's
// motion merging and the grab watchdog's deadline, so there they measure the sanitizer, not the program.
#if defined(SORVEL_SANITIZED_BUILD)
#define SKIP_TIMING_BOUND_TEST_WHEN_SANITIZED() GTEST_SKIP() << "timing-bound; runs in the regular build"
#else
#define SKIP_TIMING_BOUND_TEST_WHEN_SANITIZED() (void)0
#endif

TEST_F(RecognitionPipelineLiveTest, PlainRightClickReachesTheClientAsOnePressAndOneRelease) {
    expectPlainClickWorks();
    for (const auto &record : clientRecorder.events) {
        if (record.type == ButtonPress || record.type == ButtonRelease) {
            EXPECT_EQ(record.rootX, centerX);
            EXPECT_EQ(record.rootY, centerY);
        }
    }
}

TEST_F(RecognitionPipelineLiveTest, AStrokeDrawnLeftRunsTheSeededBackGesture) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, backKey, Mod1Mask) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
    EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), 0);
    expectPlainClickWorks();
}

// The thresholds are points, whatever the screen's scale: a move of 20 points is 20 pixels at 100 % and 40 at 200 %,
// and stays under the 25 points a stroke needs, so the press and release reach the client as a click.
TEST_F(RecognitionPipelineLiveTest, AMoveShorterThanTheThresholdInPointsStaysAClick) {
    const double ratio = RecognitionPipeline::pointerScaleOfLiveScreens({double(centerX), double(centerY)});
    const int shortMove = int(20 * ratio);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - shortMove / 2), number(centerY)}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - shortMove), number(centerY)}));
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return clientRecorder.count(ButtonRelease, Button3) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 1);
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask), 0);
    EXPECT_FALSE(pipeline->recognizer()->snapshot().overlay.isOverlayVisible);
}

TEST_F(RecognitionPipelineLiveTest, TheApplicationUnderThePointerComesForwardAndGetsItsOwnGesturesKeys) {
    ASSERT_NO_FATAL_FAILURE(giveEachClientItsOwnLeftStroke());

    // The client on the left has the keyboard; the pointer is over the other client, on the right.
    focus(client);
    centerX = otherRecorder.rootX() + 200;
    centerY = otherRecorder.rootY() + 150;
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(otherRecorder, [&] { return keyPresses(otherRecorder, bracketLeft, ControlMask) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(KeyPress, bracketRight) + clientRecorder.count(KeyPress, bracketLeft), 0);
    EXPECT_EQ(live.workspace->frontmostApplication()->bundleIdentifier, otherId);

    // With the setting off, the application in front decides and its keys go there.
    live.defaults.set(DefaultsKeys::GestureRecognition::activateAppUnderCursorOnRightClick, false);
    focus(client);
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, bracketRight, ControlMask) == 1; }));
    pumpFor(otherRecorder, 100ms);
    EXPECT_EQ(keyPresses(otherRecorder, bracketLeft, ControlMask), 1);
    EXPECT_EQ(otherRecorder.count(KeyPress, bracketRight), 0);
    EXPECT_EQ(live.workspace->frontmostApplication()->bundleIdentifier, clientId);
}

TEST_F(RecognitionPipelineLiveTest, WithThePrimaryMonitorOnTheRightTheWindowUnderThePointerStillDecides) {
    testing_support::PrimaryMonitorOnTheRight layout(client.display());
    if (!layout.isActive()) {
        GTEST_SKIP() << "the X server shows one monitor";
    }
    ASSERT_NO_FATAL_FAILURE(giveEachClientItsOwnLeftStroke());

    // The client on the left monitor has the focus; the stroke is drawn over the other client, on the primary one.
    focus(client);
    centerX = otherRecorder.rootX() + 200;
    centerY = otherRecorder.rootY() + 150;
    ASSERT_GT(centerX, layout.primary().x());
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(otherRecorder, [&] { return keyPresses(otherRecorder, bracketLeft, ControlMask) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(KeyPress, bracketLeft) + clientRecorder.count(KeyPress, bracketRight), 0);
    EXPECT_EQ(otherRecorder.count(KeyPress, bracketRight), 0);
}

TEST_F(RecognitionPipelineLiveTest, ADisabledApplicationGetsItsRightClickUntouched) {
    ASSERT_TRUE(
        live.apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), false, RequiredModifierKeys::none()}));
    expectPlainClickWorks();
    // Even a stroke is the client's own: it sees the press and the release, and nothing runs.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 120), number(centerY)}));
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return clientRecorder.count(ButtonRelease, Button3) == 2; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask), 0);
    EXPECT_EQ(pipeline->recognizer()->lastFailure(), pellum::GestureRecognitionFailure::appDisabled);
}

TEST_F(RecognitionPipelineLiveTest, MissingRequiredModifierKeysLetTheRightClickThrough) {
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(live.defaults,
                                                                            RequiredModifierKeys::command());
    expectPlainClickWorks();
    EXPECT_EQ(pipeline->recognizer()->lastFailure(), pellum::GestureRecognitionFailure::missingModifiers);
    // With Control (command) held the stroke is a gesture again.
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, backKey, Mod1Mask) == 1; }));
}

TEST_F(RecognitionPipelineLiveTest, EscapeDuringAStrokeCancelsIt) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(
        pumpUntil(clientRecorder, [&] { return !pipeline->recognizer()->snapshot().overlay.isOverlayVisible; }));
    ASSERT_TRUE(release());
    pumpFor(clientRecorder, 200ms);
    EXPECT_EQ(live.actionExecutorsMade, 0);
    EXPECT_EQ(clientRecorder.count(KeyPress, escape), 0);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
    expectPlainClickWorks();
}

TEST_F(RecognitionPipelineLiveTest, AStrokeLongerThanTheTimeOutIsCancelled) {
    live.defaults.set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, 0.3);
    // The stroke is only begun, not watched: on a busy machine the time-out may end it before its overlay was ever
    // seen, and the end itself (the recorded failure) is what counts.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 30 * step), number(centerY)}));
    }
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
        return pipeline->recognizer()->lastFailure() == pellum::GestureRecognitionFailure::gestureTimedOut;
    }));
    EXPECT_FALSE(pipeline->recognizer()->snapshot().overlay.isOverlayVisible);
    ASSERT_TRUE(release());
    pumpFor(clientRecorder, 200ms);
    EXPECT_EQ(live.actionExecutorsMade, 0);
    EXPECT_EQ(pipeline->recognizer()->lastFailure(), pellum::GestureRecognitionFailure::gestureTimedOut);
    expectPlainClickWorks();
}

TEST_F(RecognitionPipelineLiveTest, ChangingTheStoredGesturesDuringAStrokeCancelsIt) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(live.gestures->add(GestureInfo::make(QStringLiteral("New"),
                                                     {pellum::GestureDirection::up, pellum::GestureDirection::down}, {},
                                                     GestureScope::global())));
    ASSERT_TRUE(
        pumpUntil(clientRecorder, [&] { return !pipeline->recognizer()->snapshot().overlay.isOverlayVisible; }));
    ASSERT_TRUE(release());
    pumpFor(clientRecorder, 200ms);
    EXPECT_EQ(live.actionExecutorsMade, 0);
    expectPlainClickWorks();
}

// The seeded five-direction gesture (right, down, left, up, right: it opens the main window) drawn as one quick
// flick: a press and 300 moves sent at once. The press must be answered before the server merges the moves held
// behind it; merged, the flick would reach the recogniser as one long move right (the Forward gesture).
TEST_F(RecognitionPipelineLiveTest, AQuickFiveDirectionFlickIsRecognisedEveryTime) {
    SKIP_TIMING_BOUND_TEST_WHEN_SANITIZED();
    int opened = 0;
    const auto observation = live.notifications.observe(NotificationNames::openMainWindow,
                                                        [&](const foundation::Notification &) { ++opened; });
    QStringList flick{QStringLiteral("mousemove"), number(centerX), number(centerY), QStringLiteral("mousedown"),
                      QStringLiteral("3")};
    int x = centerX;
    int y = centerY;
    for (const auto &[dx, dy] : std::array<std::pair<int, int>, 5>{{{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 0}}}) {
        for (int step = 0; step < 60; ++step) {
            x += dx;
            y += dy;
            flick << QStringLiteral("mousemove") << number(x) << number(y);
        }
    }
    flick << QStringLiteral("mouseup") << QStringLiteral("3");

    for (int round = 0; round < 20; ++round) {
        // The event loop sleeps until the connection has something, as the program's does: no polling delay.
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral("xdotool"), flick);
        loop.exec();
        ASSERT_EQ(process.state(), QProcess::NotRunning) << "round " << round;
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return opened == round + 1; })) << "round " << round;
    }
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(opened, 20);
    EXPECT_EQ(keyPresses(clientRecorder, bracketRight, ControlMask), 0);
    EXPECT_EQ(keyPresses(clientRecorder, bracketLeft, ControlMask), 0);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
}

TEST_F(RecognitionPipelineLiveTest, TwentyAlternatingClicksAndGesturesAllBehave) {
    for (int round = 0; round < 10; ++round) {
        ASSERT_NO_FATAL_FAILURE(expectPlainClickWorks()) << "round " << round;
        ASSERT_TRUE(beginStrokeLeft()) << "round " << round;
        ASSERT_TRUE(release());
        ASSERT_TRUE(
            pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, backKey, Mod1Mask) == round + 1; }))
            << "round " << round;
    }
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 10);
}

} // namespace
} // namespace sorvel

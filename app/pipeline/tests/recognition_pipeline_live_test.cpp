#include "pipeline/gesture_overlay_window.h"
#include "pipeline/recognition_pipeline.h"
#include "pipeline/under_cursor_activation.h"
#include "pipeline/x11/x11_window_change_watcher.h"

#include "live_pipeline_services.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "testing/held_input.h"
#include "testing/test_artifacts.h"
#include "x11_event_recorder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <array>
#include <memory>
#include <string>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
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
    bool beginStrokeLeft(int steps = 4) { return beginStroke(-1, 0, steps); }
    // The same in the direction (dx, dy), each -1, 0 or 1.
    bool beginStroke(int dx, int dy, int steps = 4) {
        // Until the program has answered the press, the server holds the moves back and merges them into one.
        if (!xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}) ||
            !pumpUntil(clientRecorder, [&] { return live.eventSource->isEscapeGrabbed(); })) {
            return false;
        }
        for (int step = 1; step <= steps; ++step) {
            if (!xdotool({QStringLiteral("mousemove"), number(centerX + dx * 30 * step),
                          number(centerY + dy * 30 * step)})) {
                return false;
            }
        }
        return pumpUntil(clientRecorder, [&] { return pipeline->recognizer()->snapshot().overlay.isOverlayVisible; });
    }
    bool release() { return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}); }
    // A change of the stores cancels the stroke in progress once its debounce has passed: a stroke begun before
    // would be dropped. Waits until the pipeline has taken the changes in.
    bool settleStoreChanges() {
        return pumpUntil(clientRecorder, [&] { return !pipeline->isStoreChangeResetPending(); });
    }

    bool frontmostIs(const QString &bundleIdentifier) const {
        const auto frontmost = live.workspace->frontmostApplication();
        return frontmost && frontmost->bundleIdentifier == bundleIdentifier;
    }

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
        ASSERT_TRUE(settleStoreChanges());
    }

    // Whether the program has no given-back click on its way: every press it posted has come back to it, or its
    // source has read past the point where it would have.
    bool replaysSettled() const { return pipeline->tapManager().pendingSyntheticEventCount() == 0; }
    // Turns the event loop until the program holds no press (it has read the stroke's release) and has no
    // given-back click on its way, for checks that nothing (more) reached a window. It waits for no time: what the
    // program sent already, the recorders read with a round trip.
    bool settle(testing::X11EventRecorder &recorder) {
        return pumpUntil(recorder, [&] { return !live.eventSource->isEscapeGrabbed() && replaysSettled(); });
    }

    // A plain right click reaches the client once, press and release.
    void expectPlainClickWorks() {
        const int presses = clientRecorder.count(ButtonPress, Button3);
        const int releases = clientRecorder.count(ButtonRelease, Button3);
        ASSERT_TRUE(rightClick());
        // The client gets the release after the press, on one connection: once it has the release it has the press.
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
            return clientRecorder.count(ButtonRelease, Button3) == releases + 1 && replaysSettled();
        }));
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
    ASSERT_TRUE(settle(clientRecorder));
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
    // The workspace learns of the activation from the server, on a turn of its own.
    EXPECT_TRUE(pumpUntil(clientRecorder, [&] { return frontmostIs(otherId); }));
    ASSERT_TRUE(settle(clientRecorder));
    EXPECT_EQ(clientRecorder.count(KeyPress, bracketRight) + clientRecorder.count(KeyPress, bracketLeft), 0);

    // With the setting off, the application in front decides and its keys go there.
    live.defaults.set(DefaultsKeys::GestureRecognition::activateAppUnderCursorOnRightClick, false);
    focus(client);
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, bracketRight, ControlMask) == 1; }));
    EXPECT_TRUE(pumpUntil(otherRecorder, [&] { return frontmostIs(clientId); }));
    ASSERT_TRUE(settle(otherRecorder));
    EXPECT_EQ(keyPresses(otherRecorder, bracketLeft, ControlMask), 1);
    EXPECT_EQ(otherRecorder.count(KeyPress, bracketRight), 0);
}

// A window that never takes the keyboard focus (its input hint off) is not brought forward: the gesture's volume
// key still goes out, its keyboard shortcut goes nowhere, and the user is told once.
TEST_F(RecognitionPipelineLiveTest, AGestureOverAWindowThatTakesNoFocusRunsItsVolumeKeyAndPostsNoShortcut) {
    // Beside the client, on the same monitor.
    testing_support::X11TestWindow noInput{QRect(760, 100, 400, 300), "sorvel-no-input-client", "SorvelNoInputClient",
                                           QStringLiteral("No input"), getpid()};
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(noInput.display(), noInput.id(), &hints);
    ASSERT_TRUE(noInput.showAndWaitUntilManaged());
    testing::X11EventRecorder noInputRecorder{noInput};
    const QString noInputId = QStringLiteral("SorvelNoInputClient");
    ASSERT_TRUE(live.apps->add(AppInfo{noInputId, QStringLiteral("No input"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(live.gestures->add(
        GestureInfo::make(QStringLiteral("Louder <b>here</b>"), {pellum::GestureDirection::left},
                          {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘["))),
                           GestureAction::core(ordane::Action(ordane::ActionKind::volumeUp))},
                          GestureScope::app(noInputId))));
    const unsigned int volumeUp = XKeysymToKeycode(client.display(), XF86XK_AudioRaiseVolume);
    ASSERT_NE(volumeUp, 0u);

    focus(client);
    centerX = noInputRecorder.rootX() + 200;
    centerY = noInputRecorder.rootY() + 150;
    ASSERT_TRUE(settleStoreChanges());
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    if (qEnvironmentVariable("SORVEL_TEST_WM") == QLatin1String("i3")) {
        // i3 focuses the window the pointer enters, input hint or not: the window has the keys before the stroke, so
        // the whole gesture runs there, in order, and there is nothing to tell.
        ASSERT_TRUE(pumpUntil(noInputRecorder, [&] { return noInputRecorder.count(KeyPress, volumeUp) == 1; }));
        ASSERT_TRUE(settle(clientRecorder));
        noInputRecorder.collect();
        EXPECT_EQ(keyPresses(noInputRecorder, bracketLeft, ControlMask), 1);
        EXPECT_EQ(keyPresses(clientRecorder, bracketLeft, ControlMask) + clientRecorder.count(KeyPress, volumeUp), 0);
        EXPECT_TRUE(live.notifier->notifications.isEmpty());
        return;
    }
    // The volume key goes to the desktop, here the client with the focus; then the user hears why the rest did not.
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return clientRecorder.count(KeyPress, volumeUp) == 1; }));
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return !live.notifier->notifications.isEmpty(); }));
    pumpFor(noInputRecorder, 200ms);
    EXPECT_EQ(keyPresses(clientRecorder, bracketLeft, ControlMask) +
                  keyPresses(noInputRecorder, bracketLeft, ControlMask),
              0);
    ASSERT_EQ(live.notifier->notifications.size(), 1);
    const auto &told = live.notifier->notifications.first();
    EXPECT_TRUE(told.summary.contains(QStringLiteral("Louder <b>here</b>"))) << told.summary.toStdString();
    EXPECT_TRUE(told.summary.contains(QStringLiteral("Keyboard Shortcut"))) << told.summary.toStdString();
    EXPECT_EQ(told.body, QStringLiteral("Keys: Ctrl+[\nGestures:gestures.run.failed.reason.no.focus"));
    EXPECT_EQ(live.workspace->frontmostApplication()->bundleIdentifier, clientId);
}

// A window that sets neither a class nor a process (xev, many small X clients) is a window like any other: a stroke
// over it brings it forward and its keys reach it. Its gestures are the global ones, not those of the application in
// front.
TEST_F(RecognitionPipelineLiveTest, AWindowThatNamesNoApplicationComesForwardAndGetsTheGlobalGesturesKeys) {
    ASSERT_NO_FATAL_FAILURE(giveEachClientItsOwnLeftStroke());
    testing_support::X11TestWindow unnamed{QRect(760, 100, 400, 300), "", "", QStringLiteral("Unnamed"), 0};
    ASSERT_TRUE(unnamed.showAndWaitUntilManaged());
    testing::X11EventRecorder unnamedRecorder{unnamed};

    focus(client);
    centerX = unnamedRecorder.rootX() + 200;
    centerY = unnamedRecorder.rootY() + 150;
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    // The seeded Back gesture, not the client's own stroke to the left.
    ASSERT_TRUE(pumpUntil(unnamedRecorder, [&] { return keyPresses(unnamedRecorder, backKey, Mod1Mask) == 1; }));
    ASSERT_TRUE(settle(clientRecorder));
    unnamedRecorder.collect();
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask), 0);
    EXPECT_EQ(clientRecorder.count(KeyPress, bracketRight) + unnamedRecorder.count(KeyPress, bracketRight), 0);
}

// Some clients set their class only after the window is mapped, or change it; nothing announces it. A stroke over
// such a window is the application's it names at the press: first none (the global gestures), then the client's,
// then the other client's.
TEST_F(RecognitionPipelineLiveTest, AWindowThatNamesItsApplicationAfterItIsMappedGetsThatApplicationsGestures) {
    ASSERT_NO_FATAL_FAILURE(giveEachClientItsOwnLeftStroke());
    testing_support::X11TestWindow late{QRect(760, 100, 400, 300), "", "", QStringLiteral("Late"), getpid()};
    ASSERT_TRUE(late.showAndWaitUntilManaged());
    testing::X11EventRecorder lateRecorder{late};
    // Described by the workspace while it has no class: otherwise a late description would name it anyway.
    ASSERT_TRUE(pumpUntil(lateRecorder, [&] { return live.workspace->applicationOfWindow(late.id()).has_value(); }));
    ASSERT_EQ(live.workspace->applicationOfWindow(late.id())->bundleIdentifier, std::nullopt);
    const auto setClass = [&](QByteArray instance, QByteArray className) {
        XClassHint hint{instance.data(), className.data()};
        XSetClassHint(late.display(), late.id(), &hint);
        XSync(late.display(), False);
    };

    focus(client);
    centerX = lateRecorder.rootX() + 200;
    centerY = lateRecorder.rootY() + 150;
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(lateRecorder, [&] { return keyPresses(lateRecorder, backKey, Mod1Mask) == 1; }));

    setClass("sorvel-pipeline-client", "SorvelPipelineClient");
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(lateRecorder, [&] { return keyPresses(lateRecorder, bracketRight, ControlMask) == 1; }));

    setClass("sorvel-other-client", "SorvelOtherClient");
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(lateRecorder, [&] { return keyPresses(lateRecorder, bracketLeft, ControlMask) == 1; }));

    ASSERT_TRUE(settle(clientRecorder));
    lateRecorder.collect();
    EXPECT_EQ(keyPresses(lateRecorder, backKey, Mod1Mask), 1);
    EXPECT_EQ(keyPresses(lateRecorder, bracketRight, ControlMask), 1);
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask) + clientRecorder.count(KeyPress, bracketRight) +
                  clientRecorder.count(KeyPress, bracketLeft),
              0);
}

// A window kept above the one with the focus (a dialog, floating over tiled windows on a tiling desktop) is the one a
// stroke drawn over it belongs to.
TEST_F(RecognitionPipelineLiveTest, AWindowFloatingAboveTheFocusedOneGetsTheKeysOfAStrokeOverIt) {
    testing_support::X11TestWindow dialog{QRect(300, 200, 360, 260), "sorvel-dialog-client", "SorvelDialogClient",
                                          QStringLiteral("Dialog"), getpid()};
    Display *display = dialog.display();
    // Set before it is mapped, as an application does: a tiling manager floats a dialog, the others keep a window
    // in the state above over the rest.
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, dialog.id(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&dialogType), 1);
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, dialog.id(), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&above), 1);
    ASSERT_TRUE(dialog.showAndWaitUntilManaged());
    testing::X11EventRecorder dialogRecorder{dialog};

    focus(client);
    centerX = dialogRecorder.rootX() + 250;
    centerY = dialogRecorder.rootY() + 130;
    // The window with the focus lies beneath the stroke: the dialog covers it there.
    ASSERT_GT(centerX - 120, clientRecorder.rootX());
    ASSERT_LT(centerX, clientRecorder.rootX() + 600);
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(dialogRecorder, [&] { return keyPresses(dialogRecorder, backKey, Mod1Mask) == 1; }));
    ASSERT_TRUE(settle(clientRecorder));
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask), 0);
}

// A window placed by a gesture is found where it was put: the next stroke over the place it now covers is its own,
// not that of the window it covers there. Fluxbox, for one, does not tell the root about the placement.
TEST_F(RecognitionPipelineLiveTest, AWindowPlacedByAGestureGetsTheNextStrokeOverItsNewPlace) {
    if (qEnvironmentVariable("SORVEL_TEST_WM") == QLatin1String("i3")) {
        GTEST_SKIP() << "a tiling manager places its windows itself";
    }
    // Beside the client on the same monitor, on the half the client is placed on.
    testing_support::X11TestWindow beneath{QRect(760, 150, 400, 300), "sorvel-other-client", "SorvelOtherClient",
                                           QStringLiteral("Beneath"), getpid()};
    ASSERT_TRUE(beneath.showAndWaitUntilManaged());
    testing::X11EventRecorder beneathRecorder{beneath};
    ASSERT_TRUE(
        live.apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(live.apps->add(AppInfo{otherId, QStringLiteral("Other Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(live.gestures->add(GestureInfo::make(
        QStringLiteral("Right half"), {pellum::GestureDirection::left},
        {GestureAction::core(ordane::Action(ordane::ActionKind::windowRightHalf))}, GestureScope::app(clientId))));
    ASSERT_TRUE(live.gestures->add(GestureInfo::make(
        QStringLiteral("Client's"), {pellum::GestureDirection::down},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘]")))}, GestureScope::app(clientId))));
    ASSERT_TRUE(live.gestures->add(GestureInfo::make(
        QStringLiteral("Other's"), {pellum::GestureDirection::down},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘[")))}, GestureScope::app(otherId))));
    ASSERT_TRUE(settleStoreChanges());

    focus(client);
    const int beneathX = beneathRecorder.rootX();
    ASSERT_GT(beneathX, clientRecorder.rootX() + 600) << "side by side before the placement";
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    // On the monitor's right half now, over the window beside it.
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return clientRecorder.rootX() > 500; }));
    ASSERT_TRUE(settle(clientRecorder));

    centerX = beneathX + 200;
    centerY = beneathRecorder.rootY() + 100;
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(beginStroke(0, 1)) << "round " << round;
        ASSERT_TRUE(release());
        ASSERT_TRUE(
            pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, bracketRight, ControlMask) == round; }))
            << "round " << round;
    }
    ASSERT_TRUE(settle(beneathRecorder));
    EXPECT_EQ(keyPresses(beneathRecorder, bracketLeft, ControlMask), 0);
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
    if (centerX < layout.primary().x()) {
        // xfwm4 counts only monitors with an output of their own, and the test server's right one has none.
        GTEST_SKIP() << "the window manager kept the other client off the monitor it does not see";
    }
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(otherRecorder, [&] { return keyPresses(otherRecorder, bracketLeft, ControlMask) == 1; }));
    ASSERT_TRUE(settle(clientRecorder));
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
    ASSERT_TRUE(settle(clientRecorder));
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
    // The release showed Control held, and the key went out right after it: Control was let go first, or Alt+Left
    // would have arrived as Control+Alt+Left.
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask | ControlMask), 0);
}

// The release's turn runs the gesture first and takes the stroke away last, once the server has taken the key: the
// window gets the gesture's key before the server redraws what the stroke covered, also on a loaded machine, where the
// server may read the program's connections together. Read on one connection, the two come in the server's order.
TEST_F(RecognitionPipelineLiveTest, TheGesturesKeyGoesOutBeforeTheStrokeIsTakenAway) {
    const std::unique_ptr<Display, int (*)(Display *)> watcher(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(watcher);
    int shapeEvent = 0;
    int shapeError = 0;
    ASSERT_TRUE(XShapeQueryExtension(watcher.get(), &shapeEvent, &shapeError));
    XSelectInput(watcher.get(), client.id(), KeyPressMask);
    ASSERT_TRUE(beginStrokeLeft());
    // The overlay shows the stroke by now: its windows exist.
    int overlays = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *overlay = dynamic_cast<GestureOverlayWindow *>(widget)) {
            if (overlay->transparency() != GestureOverlayWindow::Transparency::shaped) {
                ASSERT_TRUE(release());
                GTEST_SKIP() << "a compositor runs: the overlay is translucent and clears by a repaint the server "
                                "does not announce";
            }
            XShapeSelectInput(watcher.get(), widget->winId(), ShapeNotifyMask);
            ++overlays;
        }
    }
    ASSERT_GT(overlays, 0);
    XSync(watcher.get(), False);
    ASSERT_TRUE(release());
    // What the watcher hears: 'k' for the key, 's' for a stroke's shape, '0' for the shape emptied.
    std::string heard;
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
        while (XPending(watcher.get()) > 0) {
            XEvent event;
            XNextEvent(watcher.get(), &event);
            if (event.type == KeyPress && event.xkey.keycode == backKey) {
                heard += 'k';
            } else if (event.type == shapeEvent) {
                const auto &shape = reinterpret_cast<const XShapeEvent &>(event);
                heard += shape.kind == ShapeBounding && (shape.width == 0 || shape.height == 0) ? '0' : 's';
            }
        }
        return heard.find('k') != std::string::npos && heard.find('0') != std::string::npos;
    })) << heard;
    EXPECT_LT(heard.find('k'), heard.find('0')) << heard;
}

// A capture taken by a gesture shows the screen as the gesture left it: never the stroke that ran it, and the window
// that its key changed drawn anew. The client answers the key by painting itself another colour, as late as the test's
// own turn of the loop lets it.
class GestureCaptureLiveTest : public RecognitionPipelineLiveTest,
                               public ::testing::WithParamInterface<bool /* a key before the capture */> {};

TEST_P(GestureCaptureLiveTest, TheCaptureShowsNoStrokeAndWhatTheKeyChanged) {
    const bool keyFirst = GetParam();
    QList<GestureAction> actions;
    if (keyFirst) {
        actions.append(GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘]"))));
    }
    actions.append(GestureAction::core(ordane::Action(ordane::ActionKind::captureScreenFull)));
    ASSERT_TRUE(
        live.apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(live.gestures->add(GestureInfo::make(QStringLiteral("Capture"), {pellum::GestureDirection::left},
                                                     actions, GestureScope::app(clientId))));
    ASSERT_TRUE(settleStoreChanges());

    Display *display = client.display();
    const int screen = DefaultScreen(display);
    XColor green{};
    green.red = 0;
    green.green = 0xc000;
    green.blue = 0;
    ASSERT_TRUE(XAllocColor(display, DefaultColormap(display, screen), &green));
    const QColor white(Qt::white);
    const QColor changed(0, 0xc0, 0);

    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    const QDir pictures(live.picturesFolder.path());
    QImage capture;
    bool painted = false;
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
        if (!painted && keyPresses(clientRecorder, bracketRight, ControlMask) > 0) {
            XSetWindowBackground(display, client.id(), green.pixel);
            XClearWindow(display, client.id());
            XFlush(display);
            painted = true;
        }
        const auto files = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
        // Written on another thread: a file that does not read yet is not whole yet.
        return !files.isEmpty() && capture.load(pictures.filePath(files.first()));
    }));
    capture.save(
        testing_support::testArtifactPath(QStringLiteral("gesture-capture-%1-%2-at-%3x.png")
                                              .arg(keyFirst ? QStringLiteral("after-key") : QStringLiteral("alone"),
                                                   qEnvironmentVariable("SORVEL_TEST_WM", QStringLiteral("openbox")))
                                              .arg(QGuiApplication::primaryScreen()->devicePixelRatio())));
    EXPECT_EQ(keyFirst, painted);

    // Along the stroke (drawn 30 pixels a step to the left of the centre) and away from it, the client as it is.
    const QColor expected = keyFirst ? changed : white;
    for (const QPoint point : {QPoint(centerX - 30, centerY), QPoint(centerX - 60, centerY),
                               QPoint(centerX - 90, centerY), QPoint(centerX, centerY + 100)}) {
        ASSERT_TRUE(capture.rect().contains(point));
        EXPECT_EQ(capture.pixelColor(point).name().toStdString(), expected.name().toStdString())
            << point.x() << "," << point.y();
    }
}

INSTANTIATE_TEST_SUITE_P(KeyThenCaptureOrCaptureAlone, GestureCaptureLiveTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "AfterAKey" : "Alone");
                         });

TEST_F(RecognitionPipelineLiveTest, EscapeDuringAStrokeCancelsIt) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(
        pumpUntil(clientRecorder, [&] { return !pipeline->recognizer()->snapshot().overlay.isOverlayVisible; }));
    ASSERT_TRUE(release());
    ASSERT_TRUE(settle(clientRecorder));
    EXPECT_EQ(live.actionExecutorsMade, 0);
    EXPECT_EQ(clientRecorder.count(KeyPress, escape), 0);
    // The button was still held when Escape ended the stroke: its release, whose press the client never had, is
    // the program's too.
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
    EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), 0);
    expectPlainClickWorks();
}

TEST_F(RecognitionPipelineLiveTest, AStrokeLongerThanTheTimeOutIsCancelled) {
    live.defaults.set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, 0.3);
    // The stroke is only begun, not watched: on a busy machine the time-out may end it before its overlay was ever
    // seen, and the end itself (the recorded failure) is what counts.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return live.eventSource->isEscapeGrabbed(); }));
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 30 * step), number(centerY)}));
    }
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
        return pipeline->recognizer()->lastFailure() == pellum::GestureRecognitionFailure::gestureTimedOut;
    }));
    EXPECT_FALSE(pipeline->recognizer()->snapshot().overlay.isOverlayVisible);
    // The pointer stays the program's until the button comes up: its release, whose press the client never had,
    // reaches no window. Then the pointer and the keyboard are the desktop's again.
    ASSERT_TRUE(release());
    ASSERT_TRUE(settle(clientRecorder));
    EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), 0);
    EXPECT_TRUE(
        pumpUntil(clientRecorder, [&] { return testing::canGrabPointerAndKeyboard(other.display(), other.id()); }));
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
    ASSERT_TRUE(settle(clientRecorder));
    EXPECT_EQ(live.actionExecutorsMade, 0);
    EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), 0);
    expectPlainClickWorks();
}

// The seeded five-direction gesture (right, down, left, up, right: it opens the main window) drawn as one quick
// flick: 300 moves and the release sent at once, read together while the stroke is drawn. They follow the press once
// the program has answered it: while a press waits for its answer the server merges the moves held behind it, and how
// soon a press is answered is measured by the pipeline benchmark, not here.
TEST_F(RecognitionPipelineLiveTest, AQuickFiveDirectionFlickIsRecognisedEveryTime) {
    int opened = 0;
    const auto observation = live.notifications.observe(NotificationNames::openMainWindow,
                                                        [&](const foundation::Notification &) { ++opened; });
    QStringList flick;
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
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY), QStringLiteral("mousedown"),
                             QStringLiteral("3")}));
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return live.eventSource->isEscapeGrabbed(); }))
            << "round " << round;
        // The event loop sleeps until the connection has something, as the program's does: no polling delay.
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral("xdotool"), flick);
        loop.exec();
        ASSERT_EQ(process.state(), QProcess::NotRunning) << "round " << round;
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return opened == round + 1; })) << "round " << round;
    }
    ASSERT_TRUE(settle(clientRecorder));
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

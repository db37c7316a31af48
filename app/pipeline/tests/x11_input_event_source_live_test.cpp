#include "pipeline/gesture_event_tap_manager.h"
#include "pipeline/x11/x11_input_event_source.h"

#include "foundation/manual_scheduler.h"
#include "foundation/qt_scheduler.h"
#include "testing/held_input.h"
#include "testing/x11_private_server.h"
#include "x11_event_recorder.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <functional>

namespace sorvel {
namespace {

using pellum::GestureEventDisposition;
using pellum::GestureInputEvent;
using Kind = GestureInputEvent::Kind;
using testing::pumpUntil;
using testing::xdotool;
using namespace std::chrono_literals;

QString number(int value) {
    return QString::number(value);
}

// Reads what the window received while the GUI thread's event loop stands still, until `condition` holds; gives up
// after a generous bound.
bool waitWithoutTheEventLoop(const std::function<bool()> &condition) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

// A live source under the tap manager with a stand-in for the recogniser: it keeps every press, and on a release
// gives the click back when the pointer stayed put (a plain click), or keeps it (a drawn stroke).
class X11InputEventSourceLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.showAndWaitUntilManaged());
        XSetInputFocus(window.display(), window.id(), RevertToParent, CurrentTime);
        XSync(window.display(), False);
        centerX = recorder.rootX() + 150;
        centerY = recorder.rootY() + 100;
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
        escapeKeycode = XKeysymToKeycode(window.display(), XK_Escape);
    }

    void TearDown() override {
        manager.stopCapture();
        testing_support::releaseHeldInput(window.display());
    }

    bool startStandIn() {
        return manager.startCapture([this](const GestureInputEvent &event) {
            seen.append(event);
            if (event.kind == Kind::rightMouseDown()) {
                pressPoint = event.location;
                travelled = false;
                return pressAnswer;
            }
            if (event.kind == Kind::rightMouseDragged()) {
                travelled = travelled || std::abs(event.location.x - pressPoint.x) > 25;
                return GestureEventDisposition::consume;
            }
            if (event.kind == Kind::rightMouseUp()) {
                if (!travelled) {
                    manager.replayRightClick(pressPoint);
                }
                return GestureEventDisposition::consume;
            }
            return keyAnswer;
        });
    }

    int seenCount(Kind kind) const {
        int total = 0;
        for (const auto &event : seen) {
            total += event.kind == kind ? 1 : 0;
        }
        return total;
    }

    bool rightClick() {
        return xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}) &&
               xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
    }

    // Turns the event loop until the source holds no press (it has read the last release) and no given-back click
    // is on its way, for checks that nothing (more) reached the window. It waits for no time: what the source sent
    // already, the recorder reads with a round trip.
    bool settle() {
        return pumpUntil(recorder,
                         [&] { return !source.isEscapeGrabbed() && manager.pendingSyntheticEventCount() == 0; });
    }

    testing_support::X11TestWindow window{QRect(200, 200, 400, 300), "sorvel-pipeline-client", "SorvelPipelineClient",
                                          QStringLiteral("Pipeline client"), getpid()};
    testing::X11EventRecorder recorder{window};
    foundation::QtScheduler scheduler;
    std::shared_ptr<X11InputEventSource> sharedSource = std::make_shared<X11InputEventSource>(scheduler);
    X11InputEventSource &source = *sharedSource;
    GestureEventTapManager manager{sharedSource};
    QList<GestureInputEvent> seen;
    pellum::GesturePoint pressPoint;
    bool travelled = false;
    GestureEventDisposition pressAnswer = GestureEventDisposition::consume;
    GestureEventDisposition keyAnswer = GestureEventDisposition::consume;
    int centerX = 0;
    int centerY = 0;
    unsigned int escapeKeycode = 0;
};

TEST_F(X11InputEventSourceLiveTest, PlainRightClickReachesTheClientOnceAtThePressPoint) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) >= 1; }));
    ASSERT_TRUE(settle());

    EXPECT_EQ(recorder.count(ButtonPress, Button3), 1);
    EXPECT_EQ(recorder.count(ButtonRelease, Button3), 1);
    for (const auto &record : recorder.events) {
        EXPECT_EQ(record.rootX, centerX);
        EXPECT_EQ(record.rootY, centerY);
    }
    // The recogniser saw the real press and release, never the replayed press.
    EXPECT_EQ(seenCount(Kind::rightMouseDown()), 1);
    EXPECT_EQ(seenCount(Kind::rightMouseUp()), 1);
    EXPECT_EQ(seen.front().location, (pellum::GesturePoint{double(centerX), double(centerY)}));
}

// The source is paused while the click is given back: the press goes straight to the window, never to us. Its
// mark still comes, and with it the entry goes, so the next real press is the recogniser's.
TEST_F(X11InputEventSourceLiveTest, AGivenBackPressThatNeverComesBackIsForgottenAtItsMark) {
    ASSERT_TRUE(startStandIn());
    manager.withEventTapDisabled([&] { manager.replayRightClick({double(centerX), double(centerY)}); });
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        return recorder.count(ButtonRelease, Button3) == 1 && manager.pendingSyntheticEventCount() == 0;
    })) << "the window had " << recorder.count(ButtonPress, Button3) << " presses and "
        << recorder.count(ButtonRelease, Button3) << " releases; " << manager.pendingSyntheticEventCount()
        << " given back still pending; buttons held: " << testing_support::heldPointerButtons(window.display());
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 1);
    EXPECT_TRUE(seen.isEmpty());

    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) == 2; }));
    EXPECT_EQ(seenCount(Kind::rightMouseDown()), 1);
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 2);
}

TEST_F(X11InputEventSourceLiveTest, APressLetThroughReachesTheClientWithItsRelease) {
    pressAnswer = GestureEventDisposition::passThrough;
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) >= 1; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 1);
    EXPECT_EQ(recorder.count(ButtonRelease, Button3), 1);
    // The window took the rest of the click: the source never saw the release.
    EXPECT_EQ(seenCount(Kind::rightMouseUp()), 0);
}

TEST_F(X11InputEventSourceLiveTest, AKeptStrokeGivesTheClientNothingAndTheSourceEverything) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseDown()) == 1; }));
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 30 * step), number(centerY)}));
    }
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_GE(seenCount(Kind::rightMouseDragged()), 4);
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 0);
    EXPECT_EQ(recorder.count(ButtonRelease, Button3), 0);
}

// While a stroke is drawn, a move after a quiet frame goes on at once and the moves read later in its frame are held.
// The first move read once the frame is over takes them on with it, every one of them, in order, and no timer wakes
// the program for them; only when the pointer rests does a timer hand them on. The release is never held back by the
// frame: it goes on as soon as it is read, after the moves read before it, with the scheduler standing still.
TEST_F(X11InputEventSourceLiveTest, MovesDuringAStrokeGoOnOnceAFrameAndTheReleaseAtOnce) {
    foundation::ManualScheduler paced;
    X11InputEventSource pacedSource(paced);
    QList<GestureInputEvent> events;
    ASSERT_TRUE(pacedSource.start([&](const GestureInputEvent &event) {
        events.append(event);
        return GestureEventDisposition::consume;
    }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return !events.isEmpty(); }));
    QStringList moves;
    for (int step = 1; step <= 10; ++step) {
        moves << QStringLiteral("mousemove") << number(centerX - 10 * step) << number(centerY);
    }
    ASSERT_TRUE(xdotool(moves));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return pacedSource.heldMoveCount() == 9; }));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].location.x, centerX - 10);
    // Should the pointer rest, half a frame after the frame's end.
    EXPECT_EQ(paced.nextDelay(), std::optional<foundation::Duration>(24ms));

    paced.advance(16ms);
    EXPECT_EQ(events.size(), 2);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 110), number(centerY)}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return events.size() == 12; }));
    for (int step = 1; step <= 11; ++step) {
        EXPECT_EQ(events[step].kind, Kind::rightMouseDragged());
        EXPECT_EQ(events[step].location.x, centerX - 10 * step);
    }
    EXPECT_EQ(paced.pendingCount(), 0);
    EXPECT_EQ(pacedSource.heldMoveCount(), 0u);

    // That move opened the next frame: a move waits in it, and the pointer resting hands it on.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 115), number(centerY)}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return pacedSource.heldMoveCount() == 1; }));
    EXPECT_EQ(paced.nextDelay(), std::optional<foundation::Duration>(24ms));
    paced.advance(24ms);
    ASSERT_EQ(events.size(), 13);
    EXPECT_EQ(events[12].location.x, centerX - 115);

    // The timer opened a frame too: moves wait for it, the release that follows them does not.
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), number(centerX - 120), number(centerY), QStringLiteral("mousemove"),
                 number(centerX - 130), number(centerY), QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return events.size() == 16; }));
    EXPECT_EQ(events[13].location.x, centerX - 120);
    EXPECT_EQ(events[14].location.x, centerX - 130);
    EXPECT_EQ(events[15].kind, Kind::rightMouseUp());
    EXPECT_EQ(pacedSource.heldMoveCount(), 0u);
    // Nothing is left for a timer: what is left runs when the turn ends (the watchdog told Escape is no longer ours).
    paced.runPending();
    EXPECT_EQ(paced.pendingCount(), 0);

    // The next stroke starts as the first did.
    paced.advance(16ms);
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return events.size() == 17; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return events.size() == 18; }));
    pacedSource.stop();
}

TEST_F(X11InputEventSourceLiveTest, ModifiersHeldAtThePressReachTheHandlerThroughTheOneMapping) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) >= 1; }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.front().modifiers, pellum::GestureModifierFlags::command);
}

TEST_F(X11InputEventSourceLiveTest, EscapeIsCaughtOnlyWhileAKeptPressIsHeld) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::keyDown(53)) == 1; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 100), number(centerY)}));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return !source.isEscapeGrabbed(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.count(KeyPress, escapeKeycode), 0);

    // No stroke held: Escape belongs to the focused window again.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(KeyPress, escapeKeycode) == 1; }));
    EXPECT_EQ(seenCount(Kind::keyDown(53)), 1);
}

// The release of a stroke that holds Escape is weighed against an Escape pressed before it. Only a stroke during
// which Escape was pressed waits for the key connection at its release: waiting at every release cost a round trip
// between the release and the gesture's key.
TEST_F(X11InputEventSourceLiveTest, AStrokesReleaseWaitsForTheKeysOnlyAfterAnEscape) {
    ASSERT_TRUE(startStandIn());
    const auto stroke = [&](bool withEscape) {
        const int releases = seenCount(Kind::rightMouseUp());
        ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 100), number(centerY)}));
        if (withEscape) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        }
        ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) > releases; }));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
    };
    stroke(false);
    stroke(false);
    EXPECT_EQ(source.releasesWaitedForTheKeys(), 0u);
    stroke(true);
    EXPECT_EQ(seenCount(Kind::keyDown(53)), 1);
    EXPECT_EQ(source.releasesWaitedForTheKeys(), 1u);
    EXPECT_EQ(recorder.count(KeyPress, escapeKeycode), 0);
}

TEST_F(X11InputEventSourceLiveTest, EscapeLetThroughDuringAStrokeReachesTheFocusedWindow) {
    keyAnswer = GestureEventDisposition::passThrough;
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(KeyPress, escapeKeycode) == 1; }));
    EXPECT_EQ(seenCount(Kind::keyDown(53)), 1);
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) == 1; }));
}

TEST_F(X11InputEventSourceLiveTest, AStuckGuiThreadDoesNotHoldThePointer) {
    ASSERT_TRUE(startStandIn());
    // The GUI thread stops turning its event loop: only the watchdog can answer the frozen press.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}, false));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}, false));
    ASSERT_TRUE(waitWithoutTheEventLoop([&] {
        recorder.collect();
        return recorder.count(ButtonRelease, Button3) == 1;
    }));
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 1);

    // When the GUI thread comes back it leaves the press that was given back alone, and the next click is the
    // recogniser's again: it reads the old press first, so it has seen exactly one once the new click is through.
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) == 2; }));
    EXPECT_EQ(seenCount(Kind::rightMouseDown()), 1);
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 2);
}

TEST_F(X11InputEventSourceLiveTest, AStuckGuiThreadDoesNotHoldEscapeDuringAStroke) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
    // The GUI thread stops turning its event loop: only the watchdog can give the frozen key back.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}, false));
    ASSERT_TRUE(waitWithoutTheEventLoop([&] {
        recorder.collect();
        return recorder.count(KeyPress, escapeKeycode) == 1;
    }));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) == 1; }));
    // The source read the Escape press before the release, and left it alone: the window has it.
    EXPECT_EQ(seenCount(Kind::keyDown(53)), 0);
}

// A press and Escape that both wait for their answers: whichever is answered first, the other device is still
// let go of. Each case runs while the GUI thread does not read, so that both are frozen when it next does.
struct CrossedPress {
    const char *name;
    // xdotool's arguments, made while a kept stroke holds the pointer and Escape is grabbed.
    QStringList whileHeld;
    // Those that end it all once both have been read.
    QStringList afterwards;
};

void PrintTo(const CrossedPress &crossed, std::ostream *stream) {
    *stream << crossed.name;
}

class X11InputEventSourceCrossedPressTest : public X11InputEventSourceLiveTest,
                                            public ::testing::WithParamInterface<CrossedPress> {};

TEST_P(X11InputEventSourceCrossedPressTest, LeavesThePointerAndKeyboardFree) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
    // A drawn stroke: its release gives no click back that could stand for the next press.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 60), number(centerY)}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return travelled; }));
    ASSERT_TRUE(xdotool(GetParam().whileHeld, false));
    ASSERT_TRUE(pumpUntil(recorder,
                          [&] { return seenCount(Kind::rightMouseDown()) == 2 && seenCount(Kind::keyDown(53)) == 1; }));
    ASSERT_TRUE(xdotool(GetParam().afterwards));
    EXPECT_TRUE(pumpUntil(recorder, [&] { return testing::canGrabPointerAndKeyboard(window.display(), window.id()); }));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, X11InputEventSourceCrossedPressTest,
    ::testing::Values(
        // Escape grabbed for the stroke that just ended, pressed while the next press waits.
        CrossedPress{
            "EscapeAfterTheNextPress",
            {QStringLiteral("mouseup"), QStringLiteral("3"), QStringLiteral("mousedown"), QStringLiteral("3"),
             QStringLiteral("keydown"), QStringLiteral("Escape")},
            {QStringLiteral("keyup"), QStringLiteral("Escape"), QStringLiteral("mouseup"), QStringLiteral("3")}},
        // Escape pressed during the stroke, the next press made before Escape was answered.
        CrossedPress{
            "NextPressAfterEscape",
            {QStringLiteral("keydown"), QStringLiteral("Escape"), QStringLiteral("mouseup"), QStringLiteral("3"),
             QStringLiteral("mousedown"), QStringLiteral("3")},
            {QStringLiteral("keyup"), QStringLiteral("Escape"), QStringLiteral("mouseup"), QStringLiteral("3")}}),
    [](const ::testing::TestParamInfo<CrossedPress> &info) { return std::string(info.param.name); });

// The server keeps a button's grab until every button is up: a left button held when the stroke's release comes
// must not keep the pointer with the program.
TEST_F(X11InputEventSourceLiveTest, TheStrokesReleaseEndsTheGrabWhileAnotherButtonIsHeld) {
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
    // A drawn stroke, which gives no click back.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 60), number(centerY)}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return travelled; }));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) == 1; }));
    EXPECT_TRUE(pumpUntil(recorder, [&] { return testing::canGrabPointerAndKeyboard(window.display(), window.id()); }));
    // The left button's release is the window's again.
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button1) == 1; }));
}

// Escape, the time-out or a cancel ended the stroke while the button is still held: the pointer stays the source's
// until the button comes up, and that release, whose press no window had, reaches none. Escape pressed meanwhile
// still comes to the handler, which lets it through now that no stroke is drawn; the next press is caught as ever.
TEST_F(X11InputEventSourceLiveTest, EndingAKeptPressKeepsItsReleaseFromTheWindows) {
    keyAnswer = GestureEventDisposition::passThrough;
    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return source.isEscapeGrabbed(); }));
    // A drawn stroke: the stand-in gives no click back at its release.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 60), number(centerY)}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return travelled; }));
    manager.endKeptPress();
    ASSERT_TRUE(
        xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        return seenCount(Kind::rightMouseUp()) == 1 && recorder.count(KeyPress, escapeKeycode) == 1;
    }));
    EXPECT_EQ(seenCount(Kind::keyDown(53)), 1);
    EXPECT_TRUE(pumpUntil(recorder, [&] { return testing::canGrabPointerAndKeyboard(window.display(), window.id()); }));

    // The window gets the next click whole, and nothing of the stroke before it.
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) >= 1; }));
    EXPECT_EQ(seenCount(Kind::rightMouseDown()), 2);
    ASSERT_FALSE(recorder.events.isEmpty());
    const auto first = std::find_if(recorder.events.begin(), recorder.events.end(),
                                    [](const auto &record) { return record.detail == Button3; });
    ASSERT_NE(first, recorder.events.end());
    EXPECT_EQ(first->type, ButtonPress);
}

TEST_F(X11InputEventSourceLiveTest, EscapeHeldByAnotherProgramStaysItsAndStrokesStillWork) {
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    // Plain Escape only: our grabs with a lock modifier take, and must be undone when the plain one is refused.
    XGrabKey(other, static_cast<int>(escapeKeycode), 0, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    int otherPresses = 0;
    const auto collectOther = [&] {
        while (XPending(other) > 0) {
            XEvent event;
            XNextEvent(other, &event);
            otherPresses += event.type == KeyPress && event.xkey.keycode == escapeKeycode ? 1 : 0;
        }
        return otherPresses;
    };

    ASSERT_TRUE(startStandIn());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseDown()) == 1; }));
    // The refusal is learned without waiting for it, and the source lets go of Escape.
    ASSERT_TRUE(pumpUntil(recorder, [&] { return !source.isEscapeGrabbed(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return collectOther() == 1; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 100), number(centerY)}));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) == 1; }));
    EXPECT_GE(seenCount(Kind::rightMouseDragged()), 1);
    EXPECT_EQ(seenCount(Kind::keyDown(53)), 0);

    // The other program's grab is untouched, after the stroke as during it.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(pumpUntil(recorder, [&] { return collectOther() == 2; }));
    EXPECT_EQ(recorder.count(KeyPress, escapeKeycode), 0);
    XCloseDisplay(other);
}

TEST_F(X11InputEventSourceLiveTest, TwentyClicksAndStrokesInARowAllBehave) {
    ASSERT_TRUE(startStandIn());
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
        ASSERT_TRUE(rightClick());
        ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button3) == round + 1; }))
            << "click " << round;

        ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 80), number(centerY)}));
        ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return seenCount(Kind::rightMouseUp()) == 2 * round + 2; }))
            << "stroke " << round;
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.count(ButtonPress, Button3), 10);
    EXPECT_EQ(recorder.count(ButtonRelease, Button3), 10);
}

TEST_F(X11InputEventSourceLiveTest, AnotherProgramHoldingTheRightButtonMakesStartFail) {
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabButton(other, Button3, AnyModifier, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                GrabModeAsync, 0, 0);
    XSync(other, False);
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            warnings += text.contains(QStringLiteral("holds the right button")) ? 1 : 0;
        });
    EXPECT_FALSE(startStandIn());
    EXPECT_FALSE(manager.isCapturing());
    // The recogniser tries again and again while the button is held: that is said once, not at every try.
    EXPECT_FALSE(startStandIn());
    EXPECT_EQ(warnings, 1);
    XCloseDisplay(other);
    EXPECT_TRUE(startStandIn());
    qInstallMessageHandler(previous);
}

} // namespace
} // namespace sorvel

namespace sorvel {
namespace {

TEST(X11InputEventSourceLossTest, ALostDisplayEndsCaptureAndTellsTheOwner) {
    testing_support::X11PrivateServer server;
    ASSERT_TRUE(server.isReady()) << server.startErrors().toStdString();
    foundation::QtScheduler scheduler;
    X11InputEventSource source(scheduler, X11InputEventSource::Options{server.name(), std::chrono::milliseconds(250)});
    int lost = 0;
    source.setCaptureLostHandler([&] { ++lost; });
    ASSERT_TRUE(source.start([](const GestureInputEvent &) { return GestureEventDisposition::consume; }));

    server.crash();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (lost == 0 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(source.isRunning());
    // Stopping afterwards is harmless.
    source.stop();
}

} // namespace
} // namespace sorvel

namespace sorvel {
namespace {

// A toolkit window (Qt reads XInput2 events): the replayed press must reach it as well as a core client.
class RecordingWidget final : public QWidget {
public:
    int presses = 0;
    int releases = 0;
    QPoint lastGlobal;

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::RightButton) {
            ++presses;
            lastGlobal = event->globalPosition().toPoint();
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::RightButton) {
            ++releases;
        }
    }
};

TEST_F(X11InputEventSourceLiveTest, APlainRightClickReachesAToolkitWindowToo) {
    RecordingWidget widget;
    widget.setGeometry(1500, 200, 300, 200);
    widget.show();
    ASSERT_TRUE(pumpUntil(recorder, [&] { return widget.isVisible() && widget.windowHandle()->isExposed(); }));
    ASSERT_TRUE(startStandIn());
    // The widget may still be placed by the window manager: the pointer's entering it says it is where it shows.
    const auto target = [&] { return widget.mapToGlobal(QPoint(150, 100)); };
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        const QPoint point = target();
        return xdotool({QStringLiteral("mousemove"), number(point.x()), number(point.y())}) && widget.underMouse() &&
               widget.rect().contains(widget.mapFromGlobal(point));
    }));
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return widget.releases >= 1; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(widget.presses, 1);
    EXPECT_EQ(widget.releases, 1);
    EXPECT_EQ(widget.lastGlobal, target());
    EXPECT_EQ(seenCount(Kind::rightMouseDown()), 1);
}

} // namespace
} // namespace sorvel

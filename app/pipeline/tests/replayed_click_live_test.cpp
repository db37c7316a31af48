#include "pipeline/gesture_event_tap_manager.h"
#include "pipeline/x11/x11_input_event_source.h"

#include "foundation/manual_scheduler.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

namespace sorvel {
namespace {

using pellum::GestureEventDisposition;
using pellum::GestureInputEvent;
using Kind = GestureInputEvent::Kind;
using testing::pumpUntil;
using testing::xdotool;

QString number(int value) {
    return QString::number(value);
}

// Whether every press of the right button the window got was followed by its release before the next press: a
// press left without one holds the button at the server and the window's implicit grab with it.
::testing::AssertionResult everyPressReleased(const testing::X11EventRecorder &recorder) {
    bool down = false;
    int index = 0;
    for (const auto &record : recorder.events) {
        ++index;
        if (record.detail != Button3 || (record.type != ButtonPress && record.type != ButtonRelease)) {
            continue;
        }
        if (record.type == ButtonPress && down) {
            return ::testing::AssertionFailure() << "event " << index << ": a press came before the last one's release";
        }
        down = record.type == ButtonPress;
    }
    if (down) {
        return ::testing::AssertionFailure() << "the last press has no release";
    }
    return ::testing::AssertionSuccess();
}

// The live source under the tap manager, on a scheduler the test drives: a given-back press stays held until the
// test lets its hold pass. A stand-in for the recogniser answers as the recogniser does: it keeps every press, gives
// a press whose pointer did not travel back as a click on a later turn, and takes Escape only while a drawn stroke
// is held, ending the stroke's hold on the pointer.
class ReplayedClickLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.showAndWaitUntilManaged());
        XSetInputFocus(window.display(), window.id(), RevertToParent, CurrentTime);
        XSync(window.display(), False);
        centerX = recorder.rootX() + 150;
        centerY = recorder.rootY() + 100;
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
        escapeKeycode = XKeysymToKeycode(window.display(), XK_Escape);
        ASSERT_EQ(testing_support::heldPointerButtons(window.display()), 0u);
    }

    void TearDown() override {
        manager.reset();
        source.reset();
        testing_support::releaseHeldInput(window.display());
    }

    bool start() {
        return manager->startCapture([this](const GestureInputEvent &event) {
            if (event.kind == Kind::rightMouseDown()) {
                pressPoint = event.location;
                pressHeld = true;
                travelled = false;
                return GestureEventDisposition::consume;
            }
            if (event.kind == Kind::rightMouseDragged()) {
                travelled = travelled || std::max(std::abs(event.location.x - pressPoint.x),
                                                  std::abs(event.location.y - pressPoint.y)) > 25;
                return GestureEventDisposition::consume;
            }
            if (event.kind == Kind::rightMouseUp()) {
                ++releasesSeen;
                if (pressHeld && !travelled) {
                    scheduler
                        .post([manager = std::weak_ptr<GestureEventTapManager>(manager), point = pressPoint] {
                            if (const auto live = manager.lock()) {
                                live->replayRightClick(point);
                            }
                        })
                        .detach();
                }
                pressHeld = false;
                return GestureEventDisposition::consume;
            }
            escapesSeen += event.kind == Kind::keyDown(53) ? 1 : 0;
            if (event.kind == Kind::keyDown(53) && pressHeld && travelled) {
                pressHeld = false;
                manager->endKeptPress();
                return GestureEventDisposition::consume;
            }
            return GestureEventDisposition::passThrough;
        });
    }

    // Turns the event loop and the test's scheduler (without moving its time) until `condition` holds.
    bool pumpUntilHolds(const std::function<bool()> &condition) {
        return pumpUntil(recorder, [&] {
            scheduler.runPending();
            return condition();
        });
    }

    int windowGot(int type) const { return recorder.count(type, Button3); }

    // Sends XTest input on the test's own connection in one batch: the server takes it within the same millisecond.
    void sendAtOnce(const std::function<void(Display *)> &input) {
        input(window.display());
        XFlush(window.display());
    }

    // The given-back clicks' holds pass; then the window must have every press's release, with no button left down
    // at the server and nothing left held by the source.
    void expectEveryPressReleased() {
        scheduler.advance(GestureEventTapManager::replayedClickHold);
        EXPECT_TRUE(pumpUntilHolds([&] {
            return (!source || !source->isEscapeGrabbed()) &&
                   (!manager || manager->pendingSyntheticEventCount() == 0) && everyPressReleased(recorder) &&
                   testing_support::heldPointerButtons(window.display()) == 0;
        })) << everyPressReleased(recorder).message()
            << "; buttons held: " << testing_support::heldPointerButtons(window.display());
    }

    // The same, once the window has got `presses` presses, and no more. Time moves on by a hold at each turn meanwhile:
    // a given-back press that came back behind another one's mark is the recogniser's, and reaches the window only
    // once its hold is over and it is given back again.
    void expectEveryPressReleased(int presses) {
        ASSERT_TRUE(pumpUntilHolds([&] {
            if (windowGot(ButtonPress) >= presses) {
                return true;
            }
            scheduler.advance(GestureEventTapManager::replayedClickHold);
            return false;
        })) << windowGot(ButtonPress)
            << " of " << presses << " presses reached the window";
        expectEveryPressReleased();
        EXPECT_EQ(windowGot(ButtonPress), presses);
    }

    testing_support::X11TestWindow window{QRect(200, 200, 400, 300), "sorvel-pipeline-client", "SorvelPipelineClient",
                                          QStringLiteral("Pipeline client"), getpid()};
    testing::X11EventRecorder recorder{window};
    foundation::ManualScheduler scheduler;
    std::shared_ptr<X11InputEventSource> source = std::make_shared<X11InputEventSource>(scheduler);
    std::shared_ptr<GestureEventTapManager> manager = std::make_shared<GestureEventTapManager>(source);
    pellum::GesturePoint pressPoint;
    bool pressHeld = false;
    bool travelled = false;
    int releasesSeen = 0;
    int escapesSeen = 0;
    int centerX = 0;
    int centerY = 0;
    unsigned int escapeKeycode = 0;
};

// Escape pressed as the button comes up, in either order, on a plain click and on a drawn stroke.
struct EscapeAtTheRelease {
    const char *name;
    bool drawn;
    bool escapeFirst;
    // Presses the window must get: the click given back, or nothing of a stroke.
    int presses;
};

void PrintTo(const EscapeAtTheRelease &race, std::ostream *stream) {
    *stream << race.name;
}

class ReplayedClickEscapeTest : public ReplayedClickLiveTest,
                                public ::testing::WithParamInterface<EscapeAtTheRelease> {};

TEST_P(ReplayedClickEscapeTest, LeavesNoPressWithoutItsRelease) {
    const auto race = GetParam();
    ASSERT_TRUE(start());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntilHolds([&] { return source->isEscapeGrabbed(); }));
    if (race.drawn) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 60), number(centerY)}));
        ASSERT_TRUE(pumpUntilHolds([&] { return travelled; }));
    }
    sendAtOnce([&](Display *display) {
        if (race.escapeFirst) {
            XTestFakeKeyEvent(display, escapeKeycode, True, CurrentTime);
        }
        XTestFakeButtonEvent(display, Button3, False, CurrentTime);
        if (!race.escapeFirst) {
            XTestFakeKeyEvent(display, escapeKeycode, True, CurrentTime);
        }
        XTestFakeKeyEvent(display, escapeKeycode, False, CurrentTime);
    });
    // The source has both: whatever it gives back is on its way.
    ASSERT_TRUE(pumpUntilHolds([&] { return releasesSeen == 1 && escapesSeen == 1; }));
    expectEveryPressReleased(race.presses);
}

INSTANTIATE_TEST_SUITE_P(Races, ReplayedClickEscapeTest,
                         ::testing::Values(EscapeAtTheRelease{"ClickEscapeFirst", false, true, 1},
                                           EscapeAtTheRelease{"ClickReleaseFirst", false, false, 1},
                                           EscapeAtTheRelease{"StrokeEscapeFirst", true, true, 0},
                                           EscapeAtTheRelease{"StrokeReleaseFirst", true, false, 0}),
                         [](const ::testing::TestParamInfo<EscapeAtTheRelease> &info) {
                             return std::string(info.param.name);
                         });

// A quick double click: the second press comes in the millisecond of the first click, before the first is given
// back; and again while the first given-back press is still held.
TEST_F(ReplayedClickLiveTest, ANewPressInTheSameMillisecondLeavesNoPressWithoutItsRelease) {
    ASSERT_TRUE(start());
    sendAtOnce([&](Display *display) {
        for (int click = 0; click < 2; ++click) {
            XTestFakeButtonEvent(display, Button3, True, CurrentTime);
            XTestFakeButtonEvent(display, Button3, False, CurrentTime);
        }
    });
    expectEveryPressReleased(2);

    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntilHolds([&] { return windowGot(ButtonPress) == 3; }));
    // The given-back press is held: a click now meets it at the server.
    sendAtOnce([&](Display *display) {
        XTestFakeButtonEvent(display, Button3, True, CurrentTime);
        XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    });
    XSync(window.display(), False);
    expectEveryPressReleased();
}

// Capture ends while a given-back press is held, or before it has come back from the server: the pipeline stopping
// (recognition switched off), the program quitting, which destroys the source, and capture lost because another
// program took the right button while capture was paused.
enum class Ending { stopCapture, destroySource, grabTakenWhilePaused };

struct EndingCase {
    const char *name;
    Ending ending;
    // Ends before the given-back press has been read back; otherwise once the window has it.
    bool beforeItComesBack;
};

void PrintTo(const EndingCase &ending, std::ostream *stream) {
    *stream << ending.name;
}

class ReplayedClickEndingTest : public ReplayedClickLiveTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ReplayedClickEndingTest, StillReleasesTheGivenBackPress) {
    const auto ending = GetParam();
    ASSERT_TRUE(start());
    if (ending.beforeItComesBack) {
        manager->replayRightClick({double(centerX), double(centerY)});
    } else {
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        ASSERT_TRUE(pumpUntilHolds([&] { return windowGot(ButtonPress) == 1; }));
    }
    Display *other = nullptr;
    switch (ending.ending) {
    case Ending::stopCapture:
        manager->stopCapture();
        break;
    case Ending::destroySource:
        manager.reset();
        source.reset();
        break;
    case Ending::grabTakenWhilePaused:
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        manager->withEventTapDisabled([&] {
            XGrabButton(other, Button3, AnyModifier, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                        GrabModeAsync, 0, 0);
            XSync(other, False);
        });
        break;
    }
    // A press that had not come back went to the source's grab, which ended with it: the window gets none.
    expectEveryPressReleased(ending.beforeItComesBack ? 0 : 1);
    if (other) {
        XCloseDisplay(other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReplayedClickEndingTest,
    ::testing::Values(EndingCase{"CaptureStopsWhileTheWindowHoldsIt", Ending::stopCapture, false},
                      EndingCase{"ProgramQuitsWhileTheWindowHoldsIt", Ending::destroySource, false},
                      EndingCase{"CaptureStopsBeforeItComesBack", Ending::stopCapture, true},
                      EndingCase{"ProgramQuitsBeforeItComesBack", Ending::destroySource, true},
                      EndingCase{"GrabTakenWhilePausedWhileTheWindowHoldsIt", Ending::grabTakenWhilePaused, false}),
    [](const ::testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel

#include "pipeline/gesture_event_tap_manager.h"
#include "pipeline/x11/x11_input_event_source.h"

#include "foundation/manual_scheduler.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// Whether the window got the right button in whole clicks only: every press followed by its release before the next
// press (a press left without one holds the button at the server and the window's implicit grab with it), and no
// release without its press (the window would take it for the end of a click it never saw begin).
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
        if (record.type == ButtonRelease && !down) {
            return ::testing::AssertionFailure() << "event " << index << ": a release came without its press";
        }
        down = record.type == ButtonPress;
    }
    if (down) {
        return ::testing::AssertionFailure() << "the last press has no release";
    }
    return ::testing::AssertionSuccess();
}

// The server's times of the right button's releases and Escape's presses, read from raw input events on a
// connection of the test's own: they come whoever holds the devices, so they tell the order of input that the
// program's grabs keep from every window.
class RawInputTimes {
public:
    explicit RawInputTimes(unsigned int escapeKeycode)
        : m_display(XOpenDisplay(nullptr)), m_escapeKeycode(escapeKeycode) {
        int event = 0;
        int error = 0;
        if (!m_display || !XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)) {
            return;
        }
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> mask{};
        XISetMask(mask.data(), XI_RawKeyPress);
        XISetMask(mask.data(), XI_RawButtonRelease);
        XIEventMask masks{XIAllMasterDevices, static_cast<int>(mask.size()), mask.data()};
        XISelectEvents(m_display, DefaultRootWindow(m_display), &masks, 1);
        XSync(m_display, False);
    }
    ~RawInputTimes() {
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }
    RawInputTimes(const RawInputTimes &) = delete;
    RawInputTimes &operator=(const RawInputTimes &) = delete;

    void collect() {
        if (!m_display) {
            return;
        }
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != GenericEvent || event.xcookie.extension != m_opcode ||
                !XGetEventData(m_display, &event.xcookie)) {
                continue;
            }
            const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
            if (event.xcookie.evtype == XI_RawButtonRelease && raw->detail == Button3 && !release) {
                release = raw->time;
            } else if (event.xcookie.evtype == XI_RawKeyPress &&
                       static_cast<unsigned int>(raw->detail) == m_escapeKeycode && !escape) {
                escape = raw->time;
            }
            XFreeEventData(m_display, &event.xcookie);
        }
    }

    // The first of each since the start.
    std::optional<unsigned long> release;
    std::optional<unsigned long> escape;

private:
    Display *m_display;
    unsigned int m_escapeKeycode;
    int m_opcode = 0;
};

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
                strokesRun += pressHeld && travelled ? 1 : 0;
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

    // Types a key the source never takes and waits until the window has it: whatever the source let through to the
    // window before has reached it by then.
    bool markerKeyReached() {
        const auto marker = XKeysymToKeycode(window.display(), XK_space);
        const int before = recorder.count(KeyPress, marker);
        sendAtOnce([&](Display *display) {
            XTestFakeKeyEvent(display, marker, True, CurrentTime);
            XTestFakeKeyEvent(display, marker, False, CurrentTime);
        });
        return pumpUntilHolds([&] { return recorder.count(KeyPress, marker) > before; });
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
    // Drawn strokes that ended with their release: the recogniser would run their gesture.
    int strokesRun = 0;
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
    RawInputTimes times(escapeKeycode);
    ASSERT_TRUE(start());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntilHolds([&] { return source->isEscapeGrabbed(); }));
    if (race.drawn) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 60), number(centerY)}));
        ASSERT_TRUE(pumpUntilHolds([&] { return travelled; }));
    } else {
        // The source asks for the key grab without waiting for it: a round trip of the test's gives the server time
        // to take it in before the keys below come on the test's connection.
        XSync(window.display(), False);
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
    // The source has both: whatever it gives back is on its way. The server takes in the requests of two clients in
    // an order of its own, and on a busy machine a key may still come before the grab asked for just before it: the
    // window then has Escape, and the source never had it to lose.
    ASSERT_TRUE(pumpUntilHolds([&] {
        return releasesSeen == 1 && (escapesSeen == 1 || (escapesSeen == 0 && !race.drawn &&
                                                          recorder.count(KeyPress, escapeKeycode) == 1));
    })) << releasesSeen << " releases and " << escapesSeen << " Escapes seen; the window had "
         << recorder.count(KeyPress, escapeKeycode) << " Escapes";
    expectEveryPressReleased(race.presses);
    if (!race.drawn) {
        return;
    }
    // A drawn stroke either ends with its release and runs its gesture, Escape then being the window's, or Escape
    // cancels it and is nobody's; never both, never neither. Which one follows from the server's times; in the
    // release's own millisecond they cannot tell which came first, and either will do: the program may have read
    // the release and let Escape go before the server took the key in.
    ASSERT_TRUE(pumpUntilHolds([&] {
        times.collect();
        return times.release && times.escape;
    }));
    ASSERT_TRUE(markerKeyReached());
    const std::int32_t escapeAfterRelease = static_cast<std::int32_t>(static_cast<std::uint32_t>(*times.escape) -
                                                                      static_cast<std::uint32_t>(*times.release));
    if (escapeAfterRelease == 0) {
        EXPECT_EQ(strokesRun, recorder.count(KeyPress, escapeKeycode)) << "both times " << *times.release;
        return;
    }
    const bool escapeLater = escapeAfterRelease > 0;
    EXPECT_EQ(strokesRun, escapeLater ? 1 : 0) << "release at " << *times.release << ", Escape at " << *times.escape;
    EXPECT_EQ(recorder.count(KeyPress, escapeKeycode), escapeLater ? 1 : 0)
        << "release at " << *times.release << ", Escape at " << *times.escape;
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
    // A click as soon as the given-back one has reached the window.
    sendAtOnce([&](Display *display) {
        XTestFakeButtonEvent(display, Button3, True, CurrentTime);
        XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    });
    XSync(window.display(), False);
    expectEveryPressReleased();
}

// A quick double click: the second click comes as soon as the first has been given back to the window. The window
// gets two whole clicks, in order; a given-back press held down meanwhile would take in the second press (the
// button is already down at the server) and the second click would be lost.
TEST_F(ReplayedClickLiveTest, AQuickSecondClickReachesTheWindowAsAClickOfItsOwn) {
    ASSERT_TRUE(start());
    sendAtOnce([&](Display *display) {
        XTestFakeButtonEvent(display, Button3, True, CurrentTime);
        XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    });
    ASSERT_TRUE(pumpUntilHolds([&] { return windowGot(ButtonPress) == 1; }));
    sendAtOnce([&](Display *display) {
        XTestFakeButtonEvent(display, Button3, True, CurrentTime);
        XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    });
    expectEveryPressReleased(2);
    EXPECT_EQ(windowGot(ButtonRelease), 2);
}

// A window comes up under the pointer as a click is given back, takes the press, and goes away again: the click,
// press and release, is that window's alone, and the window beneath gets no release without its press.
TEST_F(ReplayedClickLiveTest, AGivenBackClickReachesOneWindowWhole) {
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window popup = XCreateWindow(other, DefaultRootWindow(other), centerX - 50, centerY - 50, 100, 100, 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    {
        testing::X11EventRecorder popupGot(other, popup);
        ASSERT_TRUE(start());
        sendAtOnce([&](Display *display) {
            XTestFakeButtonEvent(display, Button3, True, CurrentTime);
            XTestFakeButtonEvent(display, Button3, False, CurrentTime);
        });
        // The click is read and its giving back asked for; it goes out only when the test's scheduler runs.
        ASSERT_TRUE(pumpUntil(recorder, [&] { return releasesSeen == 1; }));
        XMapRaised(other, popup);
        XSync(other, False);
        ASSERT_TRUE(pumpUntilHolds([&] {
            popupGot.collect();
            return popupGot.count(ButtonPress, Button3) == 1;
        }));
        XUnmapWindow(other, popup);
        XSync(other, False);
        expectEveryPressReleased(0);
        popupGot.collect();
        EXPECT_TRUE(everyPressReleased(popupGot));
        EXPECT_EQ(popupGot.count(ButtonRelease, Button3), 1);
    }
    XDestroyWindow(other, popup);
    XCloseDisplay(other);
}

// A stroke cancelled with Escape while the button is still held: the button's release ends nothing at any window,
// which never had the press. A plain click afterwards is the window's, whole, and nothing came before it.
TEST_F(ReplayedClickLiveTest, AStrokeCancelledWithEscapeLeavesTheWindowNoRelease) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(pumpUntilHolds([&] { return source->isEscapeGrabbed(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 60), number(centerY)}));
    ASSERT_TRUE(pumpUntilHolds([&] { return travelled; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(pumpUntilHolds([&] { return escapesSeen == 1; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
    sendAtOnce([&](Display *display) {
        XTestFakeButtonEvent(display, Button3, True, CurrentTime);
        XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    });
    expectEveryPressReleased(1);
    EXPECT_EQ(strokesRun, 0);
    EXPECT_EQ(recorder.count(KeyPress, escapeKeycode), 0);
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
    // A press that had not come back waits in the source's grab with its release behind it: the source gives it back
    // as it lets go, and the window gets the click whole.
    expectEveryPressReleased(1);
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

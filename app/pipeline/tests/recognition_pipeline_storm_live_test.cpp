#include "pipeline/recognition_pipeline.h"
#include "pipeline/under_cursor_activation.h"
#include "pipeline/x11/x11_window_change_watcher.h"

#include "live_pipeline_services.h"
#include "sorvel/core/defaults_keys.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;
using testing::xdotool;

QString number(int value) {
    return QString::number(value);
}

// One source of random input: a client of its own that presses and releases the right and left buttons, Escape and
// a letter, and moves the pointer within `area`, through XTest, as fast as the server takes it. Every source posts
// through the server's one XTest device, as several xdotool processes do, so one source's release may end another's
// press. It leaves whatever it holds: the storm's end lets go of everything at once.
class StormSource {
public:
    struct Keys {
        unsigned int escape = 0;
        unsigned int letter = 0;
    };

    StormSource(std::uint32_t seed, int events, QRect area, Keys keys) {
        m_thread = std::thread([=, this] {
            run(seed, events, area, keys);
            m_finished = true;
        });
    }
    ~StormSource() { m_thread.join(); }
    StormSource(const StormSource &) = delete;
    StormSource &operator=(const StormSource &) = delete;

    bool isFinished() const { return m_finished; }

private:
    static void run(std::uint32_t seed, int events, QRect area, Keys keys) {
        Display *display = XOpenDisplay(nullptr);
        if (!display) {
            return;
        }
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> x(area.left(), area.right());
        std::uniform_int_distribution<int> y(area.top(), area.bottom());
        std::uniform_int_distribution<int> nearby(-40, 40);
        // Mostly moves, long and short, so that presses become strokes as often as clicks.
        std::discrete_distribution<int> action({30, 15, 12, 12, 3, 3, 7, 7, 2, 2, 7});
        int pointerX = area.center().x();
        int pointerY = area.center().y();
        for (int event = 0; event < events; ++event) {
            switch (action(random)) {
            case 0:
                pointerX = x(random);
                pointerY = y(random);
                XTestFakeMotionEvent(display, -1, pointerX, pointerY, CurrentTime);
                break;
            case 1:
                pointerX = std::clamp(pointerX + nearby(random), area.left(), area.right());
                pointerY = std::clamp(pointerY + nearby(random), area.top(), area.bottom());
                XTestFakeMotionEvent(display, -1, pointerX, pointerY, CurrentTime);
                break;
            case 2:
                XTestFakeButtonEvent(display, Button3, True, CurrentTime);
                break;
            case 3:
                XTestFakeButtonEvent(display, Button3, False, CurrentTime);
                break;
            case 4:
                XTestFakeButtonEvent(display, Button1, True, CurrentTime);
                break;
            case 5:
                XTestFakeButtonEvent(display, Button1, False, CurrentTime);
                break;
            case 6:
                XTestFakeKeyEvent(display, keys.escape, True, CurrentTime);
                break;
            case 7:
                XTestFakeKeyEvent(display, keys.escape, False, CurrentTime);
                break;
            case 8:
                XTestFakeKeyEvent(display, keys.letter, True, CurrentTime);
                break;
            case 9:
                XTestFakeKeyEvent(display, keys.letter, False, CurrentTime);
                break;
            default:
                // A quick click: press and release in one write.
                XTestFakeButtonEvent(display, Button3, True, CurrentTime);
                XTestFakeButtonEvent(display, Button3, False, CurrentTime);
                break;
            }
            // One event at a time: the server takes the sources' events in turns, not in long runs of one.
            XSync(display, False);
        }
        XCloseDisplay(display);
    }

    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

// The window the storm plays over: bypassing the window manager, whose own synchronous grabs on the windows it
// manages (a click on a window raises it, and is then given on) are not the program's to answer.
class UnmanagedWindow {
public:
    explicit UnmanagedWindow(QRect geometry) : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) {
            return;
        }
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(m_display, DefaultScreen(m_display));
        attributes.event_mask = StructureNotifyMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), geometry.x(), geometry.y(),
                                 static_cast<unsigned int>(geometry.width()),
                                 static_cast<unsigned int>(geometry.height()), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~UnmanagedWindow() {
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }
    UnmanagedWindow(const UnmanagedWindow &) = delete;
    UnmanagedWindow &operator=(const UnmanagedWindow &) = delete;

    bool isShown() const {
        XWindowAttributes attributes{};
        return m_display && XGetWindowAttributes(m_display, m_window, &attributes) &&
               attributes.map_state == IsViewable;
    }
    Display *display() const { return m_display; }
    unsigned long id() const { return m_window; }

private:
    Display *m_display;
    unsigned long m_window = 0;
};

struct Storm {
    std::uint32_t seed;
    int sources;
    int eventsPerSource;
    // The stroke's time-out, in seconds: short ones end strokes while they are held.
    double gestureTimeout;
};

void PrintTo(const Storm &storm, std::ostream *stream) {
    *stream << "seed " << storm.seed << ", " << storm.sources << " sources of " << storm.eventsPerSource
            << " events, time-out " << storm.gestureTimeout << " s";
}

// The whole pipeline on the live desktop under random input from several sources at once. Whatever happened during
// the storm, once it is over the desktop must be the user's: another client can take the pointer and the keyboard,
// and plain clicks reach a window. The answer is the server's, asked after the storm; no time is measured.
class RecognitionPipelineStormLiveTest : public ::testing::TestWithParam<Storm> {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.isShown());
        XSetInputFocus(client.display(), client.id(), RevertToPointerRoot, CurrentTime);
        XSync(client.display(), False);
        centerX = recorder.rootX() + 300;
        centerY = recorder.rootY() + 200;
        ASSERT_TRUE(live.workspace);
        // Gestures that do nothing but match: strokes walk the tree, draw and end in every way, and no action
        // moves or closes the window the storm plays over.
        for (const auto &gesture : live.gestures->gestures(GestureScope::global())) {
            live.gestures->remove(gesture);
        }
        using pellum::GestureDirection;
        for (const auto &pattern : QList<QList<GestureDirection>>{{GestureDirection::left},
                                                                  {GestureDirection::right},
                                                                  {GestureDirection::up},
                                                                  {GestureDirection::down},
                                                                  {GestureDirection::left, GestureDirection::down},
                                                                  {GestureDirection::right, GestureDirection::up}}) {
            ASSERT_TRUE(live.gestures->add(GestureInfo::make(QStringLiteral("Stroke %1").arg(pattern.size()), pattern,
                                                             {}, GestureScope::global())));
        }
        live.defaults.set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, GetParam().gestureTimeout);
        // The watchdog's own deadline: a starved test process has its late presses given back, as the user's are.
        live.freezeDeadline = X11InputEventSource::Options{}.freezeDeadline;
        pipeline = std::make_unique<RecognitionPipeline>(
            live.pipelineServices(makeX11WindowActivation(), std::make_shared<X11WindowChangeWatcher>()));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return pipeline->recognizer()->isEnabled(); }));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return !pipeline->isStoreChangeResetPending(); }));
    }

    void TearDown() override {
        pipeline.reset();
        testing_support::releaseHeldInput(client.display());
    }

    // Runs the storm while the event loop turns, as the program's does, and lets go of every button and key after.
    bool runStorm() {
        const Storm storm = GetParam();
        // Inside the window, off its edges: nothing lands on another window or opens the desktop's own menu.
        const QRect area(recorder.rootX() + 20, recorder.rootY() + 20, 560, 360);
        const StormSource::Keys keys{XKeysymToKeycode(client.display(), XK_Escape),
                                     XKeysymToKeycode(client.display(), XK_a)};
        std::vector<std::unique_ptr<StormSource>> sources;
        for (int index = 0; index < storm.sources; ++index) {
            sources.push_back(std::make_unique<StormSource>(storm.seed * 7919u + static_cast<std::uint32_t>(index),
                                                            storm.eventsPerSource, area, keys));
        }
        const bool finished = pumpUntil(
            recorder,
            [&] {
                return std::all_of(sources.begin(), sources.end(),
                                   [](const auto &source) { return source->isFinished(); });
            },
            120s);
        sources.clear();
        testing_support::releaseHeldInput(client.display());
        return finished;
    }

    // What the server and the program say is held, for a failure's message.
    std::string heldState() const {
        Display *display = client.display();
        const int pointer =
            XGrabPointer(display, client.id(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        const int keyboard = XGrabKeyboard(display, client.id(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        std::ostringstream text;
        text << "pointer grab answer " << pointer << ", keyboard grab answer " << keyboard << ", buttons 0x" << std::hex
             << testing_support::heldPointerButtons(client.display()) << std::dec << ", the program holds the pointer "
             << live.eventSource->isHoldingPointer() << " and Escape " << live.eventSource->isEscapeGrabbed();
        return text.str();
    }

    UnmanagedWindow client{QRect(100, 100, 600, 400)};
    testing::X11EventRecorder recorder{client.display(), client.id()};
    testing::LivePipelineServices live{QList<testing::LivePipelineServices::DesktopEntry>{}};
    std::unique_ptr<RecognitionPipeline> pipeline;
    int centerX = 0;
    int centerY = 0;
};

TEST_P(RecognitionPipelineStormLiveTest, LeavesThePointerAndKeyboardToTheDesktop) {
    ASSERT_TRUE(runStorm());

    // Once the program has read the storm's last release it holds nothing; until then the server may rightly say
    // the pointer is taken.
    EXPECT_TRUE(pumpUntil(recorder, [&] { return testing::canGrabPointerAndKeyboard(client.display(), client.id()); }))
        << "still grabbed after the storm: " << heldState();

    // Plain clicks reach the window again: the right one given back by the program, the left one untouched.
    const int rightReleases = recorder.count(ButtonRelease, Button3);
    const int leftReleases = recorder.count(ButtonRelease, Button1);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY), QStringLiteral("click"),
                         QStringLiteral("3"), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(pumpUntil(recorder, [&] {
        return recorder.count(ButtonRelease, Button3) > rightReleases &&
               recorder.count(ButtonRelease, Button1) > leftReleases;
    })) << "a plain click did not reach the window: right releases " << rightReleases << " -> "
        << recorder.count(ButtonRelease, Button3) << ", left releases " << leftReleases << " -> "
        << recorder.count(ButtonRelease, Button1) << "; " << heldState();
    EXPECT_TRUE(pumpUntil(recorder, [&] { return !live.eventSource->isEscapeGrabbed(); }));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecognitionPipelineStormLiveTest,
                         ::testing::Values(Storm{1, 4, 400, 3.0}, Storm{2, 4, 400, 3.0}, Storm{3, 6, 300, 0.05},
                                           Storm{4, 3, 500, 0.2}, Storm{5, 4, 400, 3.0}, Storm{6, 6, 300, 0.05}));

} // namespace
} // namespace sorvel

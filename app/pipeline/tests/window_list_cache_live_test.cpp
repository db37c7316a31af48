#include "pipeline/recognition_pipeline.h"
#include "pipeline/under_cursor_activation.h"
#include "pipeline/x11/x11_window_change_watcher.h"

#include "live_pipeline_services.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "tavlo/x11/system_window_list_provider.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"
#include "x11support/atoms.h"
#include "x11support/window_properties.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sorvel {
namespace {

using testing::pumpUntil;
using testing::xdotool;

const QString clientId = QStringLiteral("sorvel-pipeline-client");
const QString otherId = QStringLiteral("SorvelOtherClient");

QString number(long value) {
    return QString::number(value);
}

// The live list, counting how often it is read.
class CountingWindowListProvider final : public tavlo::WindowListProvider {
public:
    std::optional<QList<tavlo::WindowListEntry>> list(tavlo::WindowListOptions options, quint32 id) const override {
        ++reads;
        return m_source.list(options, id);
    }

    mutable int reads = 0;

private:
    tavlo::SystemWindowListProvider m_source;
};

// The live watcher, counting its reports.
class CountingWindowChangeWatcher final : public WindowChangeWatching {
public:
    bool start(Handler handler) override {
        return watcher.start([this, handler = std::move(handler)](bool watching) {
            ++reports;
            handler(watching);
        });
    }
    std::optional<quint32> activeWindow() override { return watcher.activeWindow(); }
    void catchUp() override { watcher.catchUp(); }

    X11WindowChangeWatcher watcher;
    int reports = 0;
};

// Whether the client area of `window` covers the root point (x, y).
bool covers(Display *display, unsigned long window, int x, int y) {
    XWindowAttributes attributes{};
    int left = 0;
    int top = 0;
    Window child = 0;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
           XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child) &&
           QRect(left, top, attributes.width, attributes.height).contains(x, y);
}

bool listed(Display *display, unsigned long window) {
    x11support::Atoms atoms(display);
    const auto windows =
        x11support::WindowProperties(display, atoms).windows(DefaultRootWindow(display), "_NET_CLIENT_LIST");
    return windows && windows->contains(window);
}

long desktopCount(Display *display) {
    x11support::Atoms atoms(display);
    const auto desktops =
        x11support::WindowProperties(display, atoms).cardinal(DefaultRootWindow(display), "_NET_NUMBER_OF_DESKTOPS");
    return desktops ? static_cast<long>(*desktops) : 0;
}

// The whole pipeline on the live desktop, with the window list it reads counted: two registered clients, each with a
// gesture of its own for a stroke to the left (the client's posts Control+], the other's Control+[).
class WindowListCacheLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.showAndWaitUntilManaged());
        ASSERT_TRUE(other.showAndWaitUntilManaged());
        focus(client);
        pressX = clientRecorder.rootX() + 200;
        pressY = clientRecorder.rootY() + 150;
        bracketLeft = XKeysymToKeycode(client.display(), XK_bracketleft);
        bracketRight = XKeysymToKeycode(client.display(), XK_bracketright);
        ASSERT_TRUE(live.workspace);
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
            for (const auto &application : live.workspace->runningApplications()) {
                if (application.bundleIdentifier == clientId) {
                    return true;
                }
            }
            return false;
        }));
        auto services = live.pipelineServices(makeX11WindowActivation(), changes);
        services.windowListProvider = windowList;
        pipeline = std::make_unique<RecognitionPipeline>(std::move(services));
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return pipeline->recognizer()->isEnabled(); }));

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
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return !pipeline->isStoreChangeResetPending(); }));
    }

    void TearDown() override {
        pipeline.reset();
        testing_support::releaseHeldInput(client.display());
    }

    void focus(testing_support::X11TestWindow &window) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), number(long(window.id()))}));
    }

    int keyPresses(testing::X11EventRecorder &recorder, unsigned int keycode) const {
        int total = 0;
        for (const auto &record : recorder.events) {
            total += record.type == KeyPress && record.detail == keycode && (record.state & ControlMask) ? 1 : 0;
        }
        return total;
    }

    // A stroke to the left from the press point; true once `recorder`'s window has had the key of the gesture of
    // the application it belongs to (`keycode`) once more, and the program holds no press.
    bool strokeReaches(testing::X11EventRecorder &recorder, unsigned int keycode) {
        const int before = keyPresses(recorder, keycode);
        if (!xdotool({QStringLiteral("mousemove"), number(pressX), number(pressY)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}) ||
            !pumpUntil(clientRecorder, [&] { return live.eventSource->isEscapeGrabbed(); })) {
            return false;
        }
        for (int step = 1; step <= 4; ++step) {
            if (!xdotool({QStringLiteral("mousemove"), number(pressX - 30 * step), number(pressY)})) {
                return false;
            }
        }
        return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}) &&
               pumpUntil(recorder, [&] { return keyPresses(recorder, keycode) == before + 1; }) &&
               pumpUntil(recorder, [&] {
                   return !live.eventSource->isEscapeGrabbed() &&
                          pipeline->tapManager().pendingSyntheticEventCount() == 0;
               });
    }

    // Moves the other client by a pixel and asks the watcher until it reports it: it has read everything before.
    bool settleWatcher() {
        const int before = changes->reports;
        XMoveWindow(other.display(), other.id(), otherRecorder.rootX() + 1, otherRecorder.rootY());
        XFlush(other.display());
        return pumpUntil(clientRecorder, [&] {
            changes->catchUp();
            return changes->reports > before;
        });
    }

    // Moves the other client by a pixel and waits, turning the event loop but asking nothing, until the watcher has
    // read an event after it: it has read everything the server sent it before.
    bool waitUntilTheWatcherHasRead() {
        const std::uint64_t before = changes->watcher.eventsRead();
        XMoveWindow(other.display(), other.id(), otherRecorder.rootX() + 1, otherRecorder.rootY());
        XFlush(other.display());
        return pumpUntil(clientRecorder, [&] { return changes->watcher.eventsRead() > before; });
    }

    testing_support::X11TestWindow client{QRect(100, 100, 600, 400), "sorvel-pipeline-client", "SorvelPipelineClient",
                                          QStringLiteral("Pipeline client"), getpid()};
    testing_support::X11TestWindow other{QRect(1400, 100, 400, 300), "sorvel-other-client", "SorvelOtherClient",
                                         QStringLiteral("Other client"), getpid()};
    testing::X11EventRecorder clientRecorder{client};
    testing::X11EventRecorder otherRecorder{other};
    testing::LivePipelineServices live{{{clientId, QStringLiteral("Pipeline Client"), "SorvelPipelineClient"}}};
    std::shared_ptr<CountingWindowListProvider> windowList = std::make_shared<CountingWindowListProvider>();
    std::shared_ptr<CountingWindowChangeWatcher> changes = std::make_shared<CountingWindowChangeWatcher>();
    std::unique_ptr<RecognitionPipeline> pipeline;
    int pressX = 0;
    int pressY = 0;
    unsigned int bracketLeft = 0;
    unsigned int bracketRight = 0;
};

// Other programs' windows come and go and the focus moves between them all day: none of it reaches the GUI thread
// (no event read there, no request made from it, no window list read), and the list is read once, at the next press.
TEST_F(WindowListCacheLiveTest, WindowsThatComeAndGoAndFocusChangesCostTheGuiThreadNothingUntilTheNextPress) {
    ASSERT_TRUE(strokeReaches(clientRecorder, bracketRight));
    const int reads = windowList->reads;
    const int reports = changes->reports;
    const std::uint64_t eventsBefore = changes->watcher.eventsRead();
    const std::uint64_t callerEvents = changes->watcher.eventsReadByCallers();
    const std::uint64_t callerRequests = changes->watcher.requestsByCallers();
    Display *display = client.display();
    for (int index = 0; index < 20; ++index) {
        auto window = std::make_unique<testing_support::X11TestWindow>(
            QRect(900, 550, 300, 200), "sorvel-passing-window", "SorvelPassingWindow",
            QStringLiteral("Passing %1").arg(index), getpid());
        ASSERT_TRUE(window->showAndWaitUntilManaged()) << index;
        const unsigned long id = window->id();
        window.reset();
        ASSERT_TRUE(testing_support::waitForDesktop(display, [&] { return !listed(display, id); })) << index;
    }
    for (int change = 0; change < 20; ++change) {
        focus(change % 2 == 0 ? other : client);
    }
    ASSERT_TRUE(waitUntilTheWatcherHasRead());
    // Each window is made, taken into a frame, mapped and destroyed: its thread read them.
    EXPECT_GT(changes->watcher.eventsRead(), eventsBefore + 20 * 3);
    EXPECT_EQ(changes->watcher.eventsReadByCallers(), callerEvents) << "events read on the GUI thread";
    EXPECT_EQ(changes->watcher.requestsByCallers(), callerRequests) << "requests made from the GUI thread";
    EXPECT_EQ(changes->reports, reports) << "reported without a press";
    EXPECT_EQ(windowList->reads, reads) << "read for other programs' changes";

    ASSERT_TRUE(strokeReaches(clientRecorder, bracketRight));
    EXPECT_EQ(windowList->reads, reads + 1);
    ASSERT_TRUE(strokeReaches(clientRecorder, bracketRight));
    EXPECT_EQ(windowList->reads, reads + 1);
}

// Windows never shown (a clipboard owner's hidden window, made anew at each copy by a command-line copy tool) and
// windows that bypass the window manager (menus, tooltips) are in no window list: their comings and goings are not
// even reported, and the next press is answered from memory.
TEST_F(WindowListCacheLiveTest, WindowsNeverShownOrBypassingTheManagerCostNoRead) {
    // Everything before is read, and the list read after it.
    ASSERT_TRUE(settleWatcher());
    ASSERT_TRUE(strokeReaches(clientRecorder, bracketRight));
    const int reads = windowList->reads;
    const int reports = changes->reports;
    const std::uint64_t eventsBefore = changes->watcher.eventsRead();
    constexpr int copies = 20;
    Display *previous = nullptr;
    for (int copy = 0; copy < copies; ++copy) {
        Display *owner = XOpenDisplay(nullptr);
        ASSERT_NE(owner, nullptr);
        const Window hidden = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(owner, XInternAtom(owner, "CLIPBOARD", False), hidden, CurrentTime);
        XSync(owner, False);
        if (previous) {
            XCloseDisplay(previous);
        }
        previous = owner;
    }
    XCloseDisplay(previous);
    constexpr int menus = 5;
    Display *display = client.display();
    for (int menu = 0; menu < menus; ++menu) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window popup =
            XCreateWindow(display, DefaultRootWindow(display), pressX - 50, pressY - 50, 100, 100, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display, popup);
        XUnmapWindow(display, popup);
        XDestroyWindow(display, popup);
    }
    XSync(display, False);
    // Each copy is a window made and destroyed; each menu is made, mapped, unmapped and destroyed.
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
        changes->catchUp();
        return changes->watcher.eventsRead() >= eventsBefore + 2 * copies + 4 * menus;
    }));
    EXPECT_EQ(changes->reports, reports);

    ASSERT_TRUE(strokeReaches(clientRecorder, bracketRight));
    EXPECT_EQ(windowList->reads, reads);
}

// The list is read at the press, so the press right after any change finds the window now under the pointer: the
// application it belongs to decides the gesture, and its window gets the keys.
TEST_F(WindowListCacheLiveTest, ThePressRightAfterAWindowChangesFindsTheWindowNowUnderIt) {
    Display *display = client.display();
    const QRect overPress(pressX - 150, pressY - 100, 300, 200);
    // Away from the press, on the same monitor.
    const QRect besidePress(pressX - 150, pressY + 300, 300, 150);
    ASSERT_FALSE(besidePress.intersects(overPress));
    using Changing = std::unique_ptr<testing_support::X11TestWindow>;
    struct Case {
        const char *name;
        QRect start;
        // Whether the window covers the press after the change; before it, it covers the press when it starts
        // there, and a stroke over it is drawn first.
        bool coversAfter;
        std::function<bool(Changing &)> change;
    };
    const auto coversPress = [&](unsigned long window) { return covers(display, window, pressX, pressY); };
    std::vector<Case> cases{
        {"just mapped", overPress, true, [](Changing &) { return true; }},
        {"just closed", overPress, false,
         [&](Changing &window) {
             const unsigned long id = window->id();
             window.reset();
             return testing_support::waitForDesktop(display, [&] { return !listed(display, id); });
         }},
        {"placed over the press", besidePress, true,
         [&](Changing &window) {
             XMoveWindow(window->display(), window->id(), overPress.x(), overPress.y());
             XFlush(window->display());
             return testing_support::waitForDesktop(display, [&] { return coversPress(window->id()); });
         }},
        {"made full screen", besidePress, true,
         [&](Changing &window) {
             testing_support::askWindowManager(
                 window->display(), window->id(), "_NET_WM_STATE",
                 {1, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)), 0, 1});
             return testing_support::waitForDesktop(display, [&] { return coversPress(window->id()); });
         }},
    };
    if (testing_support::windowManagerMinimizes()) {
        cases.push_back({"minimised", overPress, false, [](Changing &window) { return window->minimizeAndWait(); }});
    }
    // A tiling manager keeps a floating window above the tiled ones, whichever has the focus.
    if (qEnvironmentVariable("SORVEL_TEST_WM") != QLatin1String("i3")) {
        cases.push_back({"restacked below the window under it", overPress, false, [&](Changing &window) {
                             const unsigned long id = window->id();
                             focus(client);
                             return testing_support::waitForDesktop(display, [&] {
                                 x11support::Atoms atoms(display);
                                 const auto stacking =
                                     x11support::WindowProperties(display, atoms)
                                         .windows(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING");
                                 return stacking && stacking->indexOf(client.id()) > stacking->indexOf(id);
                             });
                         }});
    }
    // A tiling manager moves windows between its workspaces with commands of its own, not at a client's request.
    if (desktopCount(display) >= 2 && qEnvironmentVariable("SORVEL_TEST_WM") != QLatin1String("i3")) {
        cases.push_back(
            {"moved to another workspace", overPress, false, [&](Changing &window) {
                 testing_support::askWindowManager(window->display(), window->id(), "_NET_WM_DESKTOP", {1, 2});
                 return testing_support::waitForDesktop(
                     display, [&] { return !testing_support::isOnScreen(display, window->id()); });
             }});
    }

    for (const auto &[name, start, coversAfter, change] : cases) {
        SCOPED_TRACE(name);
        focus(client);
        ASSERT_TRUE(strokeReaches(clientRecorder, bracketRight));
        auto window = std::make_unique<testing_support::X11TestWindow>(
            start, "sorvel-changing-window", "SorvelOtherClient", QStringLiteral("Changing"), getpid());
        // A tiling manager floats a dialog; this one is then put where the case wants it.
        const Atom dialog = XInternAtom(window->display(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(window->display(), window->id(), XInternAtom(window->display(), "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&dialog), 1);
        ASSERT_TRUE(window->showAndWaitUntilManaged());
        ASSERT_TRUE(testing_support::floatOnTilingDesktop(window->display(), window->id(), start));
        testing::X11EventRecorder recorder{*window};
        const bool coversBefore = start == overPress;
        ASSERT_EQ(coversPress(window->id()), coversBefore);
        if (coversBefore) {
            ASSERT_TRUE(strokeReaches(recorder, bracketLeft));
        }
        ASSERT_TRUE(change(window));
        if (coversAfter) {
            EXPECT_TRUE(strokeReaches(recorder, bracketLeft));
        } else {
            EXPECT_TRUE(strokeReaches(clientRecorder, bracketRight));
        }
    }
}

} // namespace
} // namespace sorvel

#include "pipeline/x11/x11_window_change_watcher.h"

#include "testing/thread_sleeps.h"
#include "testing/x11_test_window.h"
#include "x11_event_recorder.h"
#include "x11support/atoms.h"
#include "x11support/qt_display.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;

unsigned long activeWindowOnRoot(Display *display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    unsigned long active = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32) {
        active = *reinterpret_cast<unsigned long *>(data);
    }
    if (data) {
        XFree(data);
    }
    return active;
}

// Two clients of the test's own side by side, for the focus to move between.
struct TwoClients {
    testing_support::X11TestWindow first{QRect(100, 100, 300, 200), "sorvel-first", "SorvelFirst",
                                         QStringLiteral("First"), getpid()};
    testing_support::X11TestWindow second{QRect(500, 100, 300, 200), "sorvel-second", "SorvelSecond",
                                          QStringLiteral("Second"), getpid()};

    bool show() { return first.showAndWaitUntilManaged() && second.showAndWaitUntilManaged(); }
};

// Asks the window manager to activate `window`, as a pager does, and waits for the root to name it. `observer`
// selects the root's property changes.
bool activateAndWait(Display *observer, unsigned long window) {
    testing_support::askWindowManager(observer, window, "_NET_ACTIVE_WINDOW", {2});
    while (activeWindowOnRoot(observer) != window) {
        // Until the root's next property change.
        while (XPending(observer) == 0) {
            pollfd descriptor{ConnectionNumber(observer), POLLIN, 0};
            if (poll(&descriptor, 1, 20000) <= 0) {
                return false;
            }
        }
        while (XPending(observer) > 0) {
            XEvent event;
            XNextEvent(observer, &event);
        }
    }
    return true;
}

// What a window list would show changes; menus, tooltips and the stroke overlay (windows that bypass the window
// manager) come and go without a word, so drawing a stroke never makes the list be read again.
TEST(X11WindowChangeWatcherLiveTest, ReportsManagedWindowsAndIgnoresWindowsThatBypassTheManager) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    const auto rootProperties = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(rootProperties);
    X11WindowChangeWatcher watcher({}, rootProperties);
    int reports = 0;
    bool stillWatching = true;
    ASSERT_TRUE(watcher.start([&](bool watching) {
        ++reports;
        stillWatching = watching;
    }));

    ASSERT_TRUE(client.showAndWaitUntilManaged());
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        watcher.catchUp();
        return reports > 0;
    }));
    EXPECT_TRUE(stillWatching);
    // Tiled, a window asked to move stays where it is.
    ASSERT_TRUE(testing_support::floatOnTilingDesktop(client.display(), client.id(), QRect(100, 100, 300, 200)));

    // Makes the watcher read everything the server has sent it for Qt's requests so far: a window that bypasses the
    // manager, made and destroyed on Qt's connection after those requests, is read after all of them, without a
    // report; and the monitor reports any change of the root's lists up to then. The active window, which the monitor
    // follows, is asked for too, after a change of the watcher's own.
    Display *qt = x11support::qtDisplay();
    ASSERT_NE(qt, nullptr);
    const Atom activeAtom = XInternAtom(qt, "_NET_ACTIVE_WINDOW", False);
    const unsigned long activeBefore = activeWindowOnRoot(client.display());
    // Values no client's window has, each once: the watcher cannot have seen them before.
    unsigned long marker = 0x100;
    const auto readUpToNow = [&] {
        // Tried again with a new probe and marker until both are seen. The server may answer Qt's round trip before
        // it has sent the watcher's connection the probe's events (the watcher does not wait for the server), and
        // the window manager may write the active window over the marker as it focuses the new client.
        return pumpUntil(recorder, [&] {
            ++marker;
            const long value = static_cast<long>(marker);
            XChangeProperty(qt, DefaultRootWindow(qt), activeAtom, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&value), 1);
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            const Window probe = XCreateWindow(qt, DefaultRootWindow(qt), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                               CopyFromParent, CWOverrideRedirect, &attributes);
            const std::uint64_t before = watcher.eventsRead();
            XDestroyWindow(qt, probe);
            XSync(qt, False);
            watcher.catchUp();
            rootProperties->settle();
            QCoreApplication::processEvents();
            return watcher.eventsRead() >= before + 2 && watcher.activeWindow() == marker;
        });
    };

    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                 Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    overlay.setGeometry(400, 400, 50, 50);
    const auto overlayId = static_cast<unsigned long>(overlay.winId());

    ASSERT_TRUE(readUpToNow());
    reports = 0;
    XMoveWindow(client.display(), client.id(), 300, 250);
    XFlush(client.display());
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        watcher.catchUp();
        return reports > 0;
    }));

    // The window manager may still be busy with the client (a loaded machine slows it down), and what it does then
    // is rightly reported: the overlay is shown again until a round passes without any report. A watcher that
    // reported the overlay would report every round.
    bool quiet = false;
    for (int round = 0; round < 5 && !quiet; ++round) {
        ASSERT_TRUE(readUpToNow());
        reports = 0;
        overlay.show();
        overlay.raise();
        ASSERT_TRUE(pumpUntil(recorder, [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(client.display(), overlayId, &attributes) && attributes.map_state == IsViewable;
        }));
        overlay.move(420 + round, 420);
        overlay.hide();
        ASSERT_TRUE(readUpToNow());
        quiet = reports == 0;
    }
    EXPECT_TRUE(quiet) << "a window that bypasses the manager was reported";

    // The window manager owns the property: put back what it said.
    const long restored = static_cast<long>(activeBefore);
    XChangeProperty(qt, DefaultRootWindow(qt), activeAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&restored), 1);
    XFlush(qt);
}

// Moves `window` by a pixel and waits until the watcher, asked again and again, has reported it: everything the
// server sent the watcher before has been read by then. Nothing the window manager owns is touched.
bool moveAndWaitForReport(testing::X11EventRecorder &recorder, X11WindowChangeWatcher &watcher, int &reports,
                          Display *display, unsigned long window) {
    const int before = reports;
    XMoveWindow(display, window, recorder.rootX() + 1, recorder.rootY());
    XFlush(display);
    return pumpUntil(recorder, [&] {
        watcher.catchUp();
        return reports > before;
    });
}

void setTextProperty(Display *display, unsigned long window, const char *name, const QByteArray &text) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XInternAtom(display, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(text.constData()), int(text.size()));
}

// Another program changing its own window's properties (a terminal's title as its command runs, its user time as
// keys are typed into it) costs the program nothing: none of it reaches the watcher.
TEST(X11WindowChangeWatcherLiveTest, ReadsNothingWhileAListedWindowChangesItsOwnProperties) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    ASSERT_TRUE(client.showAndWaitUntilManaged());
    Display *display = client.display();
    // Tiled, a window asked to move stays where it is.
    ASSERT_TRUE(testing_support::floatOnTilingDesktop(display, client.id(), QRect(100, 100, 300, 200)));
    X11WindowChangeWatcher watcher;
    int reports = 0;
    ASSERT_TRUE(watcher.start([&](bool) { ++reports; }));
    ASSERT_TRUE(moveAndWaitForReport(recorder, watcher, reports, display, client.id()));

    const std::uint64_t before = watcher.eventsRead();
    constexpr int changes = 100;
    for (int change = 0; change < changes; ++change) {
        const QByteArray title = "Title " + QByteArray::number(change);
        setTextProperty(display, client.id(), "_NET_WM_NAME", title);
        setTextProperty(display, client.id(), "WM_NAME", title);
        const long userTime = 1000 + change;
        XChangeProperty(display, client.id(), XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&userTime), 1);
    }
    ASSERT_TRUE(moveAndWaitForReport(recorder, watcher, reports, display, client.id()));
    // The move itself is a few events (the frame's and the window's).
    EXPECT_LT(watcher.eventsRead() - before, 20u) << "of " << 3 * changes << " property changes";
}

// A window manager may write its lists again unchanged, many times: openbox writes the stacking list at every click
// anywhere, as it raises the window clicked. None of it reaches the watcher's connection, nor is it reported.
TEST(X11WindowChangeWatcherLiveTest, ReadsNothingWhileTheWindowManagerWritesItsListsAgainUnchanged) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    ASSERT_TRUE(client.showAndWaitUntilManaged());
    Display *display = client.display();
    // Tiled, a window asked to move stays where it is.
    ASSERT_TRUE(testing_support::floatOnTilingDesktop(display, client.id(), QRect(100, 100, 300, 200)));
    const auto rootProperties = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(rootProperties);
    X11WindowChangeWatcher watcher({}, rootProperties);
    int reports = 0;
    ASSERT_TRUE(watcher.start([&](bool) { ++reports; }));
    // The monitor has read the lists and posted its first report, which the move's pumping delivers.
    rootProperties->settle();
    ASSERT_TRUE(moveAndWaitForReport(recorder, watcher, reports, display, client.id()));

    reports = 0;
    const std::uint64_t before = watcher.eventsRead();
    constexpr int writes = 100;
    int listsWritten = 0;
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    for (const char *name : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
        // Not every window manager publishes both lists (xfwm4 has no stacking list with one window).
        const auto listed = properties.windows(DefaultRootWindow(display), name);
        if (!listed) {
            continue;
        }
        for (int write = 0; write < writes; ++write) {
            XChangeProperty(display, DefaultRootWindow(display), atoms[name], XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(listed->constData()),
                            static_cast<int>(listed->size()));
        }
        ++listsWritten;
    }
    ASSERT_GT(listsWritten, 0);
    ASSERT_TRUE(moveAndWaitForReport(recorder, watcher, reports, display, client.id()));
    EXPECT_EQ(reports, 1);
    // The move itself is a few events (the frame's and the window's).
    EXPECT_LT(watcher.eventsRead() - before, 20u) << "of " << listsWritten * writes << " writes";

    // The press after a click: openbox has written the stacking list again, and the press waits for no reading of it.
    if (const auto stacking = properties.windows(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING")) {
        const std::uint64_t requests = watcher.requestsByCallers();
        XChangeProperty(display, DefaultRootWindow(display), atoms["_NET_CLIENT_LIST_STACKING"], XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(stacking->constData()),
                        static_cast<int>(stacking->size()));
        XSync(display, False);
        watcher.catchUp();
        EXPECT_EQ(watcher.requestsByCallers(), requests);
    }
}

// Asks the window manager to make `window` the active one, as a pager or a launcher does.
void askToActivate(Display *display, unsigned long window) {
    testing_support::askWindowManager(display, window, "_NET_ACTIVE_WINDOW", {2});
}

// Asks the window manager to close `window`, which must take WM_DELETE_WINDOW, and waits for the manager to pass the
// request on to it: everything the manager was asked before has been done by then. The window stays: its client
// closes nothing.
bool waitForTheWindowManagerToCatchUp(Display *display, unsigned long window) {
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    testing_support::askWindowManager(display, window, "_NET_CLOSE_WINDOW", {0, 2});
    return testing_support::waitForDesktop(display, [&] {
        XEvent event;
        bool passedOn = false;
        while (!passedOn && XCheckTypedWindowEvent(display, window, ClientMessage, &event)) {
            passedOn = event.xclient.message_type == protocols;
        }
        return passedOn;
    });
}

// A window manager puts a window again where it is, all day: openbox raises a window already on top and moves its
// frame by nothing each time the window is activated, and a gesture that brings its window forward activates it. No
// window changed, so nothing is reported and the next press reads no list.
TEST(X11WindowChangeWatcherLiveTest, ReportsNothingWhenTheWindowManagerPutsAWindowAgainWhereItIs) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    Display *display = client.display();
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, client.id(), &deleteWindow, 1);
    ASSERT_TRUE(client.showAndWaitUntilManaged());
    ASSERT_TRUE(testing_support::floatOnTilingDesktop(display, client.id(), QRect(100, 100, 300, 200)));
    X11WindowChangeWatcher watcher;
    int reports = 0;
    ASSERT_TRUE(watcher.start([&](bool) { ++reports; }));
    askToActivate(display, client.id());
    ASSERT_TRUE(waitForTheWindowManagerToCatchUp(display, client.id()));

    // The window manager may still be settling the new window (a loaded machine slows it down), and what it does
    // then is rightly reported: rounds go on until one passes without a report. A watcher that reported a window put
    // where it was would report every round.
    bool quiet = false;
    for (int round = 0; round < 5 && !quiet; ++round) {
        ASSERT_TRUE(moveAndWaitForReport(recorder, watcher, reports, display, client.id()));
        // The server writes out every client's events together: once the window manager's answer is here, the
        // notices of what it did before are in the watcher's connection, and the watcher reads them when asked.
        ASSERT_TRUE(waitForTheWindowManagerToCatchUp(display, client.id()));
        watcher.catchUp();
        reports = 0;
        for (int activation = 0; activation < 10; ++activation) {
            askToActivate(display, client.id());
            XRaiseWindow(display, client.id());
        }
        ASSERT_TRUE(waitForTheWindowManagerToCatchUp(display, client.id()));
        watcher.catchUp();
        quiet = reports == 0;
    }
    EXPECT_TRUE(quiet) << "a window put again where it was was reported";
}

// What a window list shows still changes with what the window manager does to a window, and each such change is
// reported, though the window's own properties are not followed.
TEST(X11WindowChangeWatcherLiveTest, ReportsWindowsThatComeGoFillTheScreenOrAreMinimised) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    ASSERT_TRUE(client.showAndWaitUntilManaged());
    Display *display = client.display();
    X11WindowChangeWatcher watcher;
    int reports = 0;
    ASSERT_TRUE(watcher.start([&](bool) { ++reports; }));
    std::unique_ptr<testing_support::X11TestWindow> second;

    std::vector<std::pair<const char *, std::function<bool()>>> changes{
        {"a new window",
         [&] {
             second = std::make_unique<testing_support::X11TestWindow>(
                 QRect(500, 100, 300, 200), "sorvel-second", "SorvelSecond", QStringLiteral("Second"), getpid());
             return second->showAndWaitUntilManaged();
         }},
        {"a window closed",
         [&] {
             second.reset();
             return true;
         }},
        {"a window filling the screen",
         [&] {
             testing_support::askWindowManager(
                 display, client.id(), "_NET_WM_STATE",
                 {1, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)), 0, 1});
             return true;
         }},
    };
    if (testing_support::windowManagerMinimizes()) {
        changes.emplace_back("a window minimised", [&] { return client.minimizeAndWait(); });
    }
    for (const auto &[name, change] : changes) {
        reports = 0;
        ASSERT_TRUE(change()) << name;
        EXPECT_TRUE(pumpUntil(recorder, [&] {
            watcher.catchUp();
            return reports > 0;
        })) << name;
    }
}

// Whether the window under a stroke is already in front is asked at every release, and every few milliseconds while
// a window comes forward. It is answered from memory: the server is asked only once the window manager has written
// the active window since the last answer, so each newly active window is seen, without the event loop, and a
// question in between waits for nobody: not even for a server that another client holds.
TEST(X11WindowChangeWatcherLiveTest, AnswersEachNewlyActiveWindowAndAsksTheServerOnlyAfterAWrite) {
    TwoClients clients;
    ASSERT_TRUE(clients.show());
    const auto &first = clients.first;
    const auto &second = clients.second;
    const auto rootProperties = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(rootProperties);
    X11WindowChangeWatcher watcher({}, rootProperties);
    // Not watching yet: it cannot tell, and the caller asks the desktop.
    EXPECT_EQ(watcher.activeWindow(), std::nullopt);
    ASSERT_TRUE(watcher.start([](bool) {}));
    const Atom activeAtom = XInternAtom(first.display(), "_NET_ACTIVE_WINDOW", False);

    for (auto *window : {&first, &second, &first}) {
        Display *display = window->display();
        ASSERT_TRUE(testing_support::waitForDesktop(display, [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display, window->id(), &attributes) && attributes.map_state == IsViewable;
        }));
        // Asked of the window manager, as a pager does: a manager may take a client's own XSetInputFocus back
        // (i3 does) and announce nothing.
        askToActivate(display, window->id());
        ASSERT_TRUE(
            testing_support::waitForDesktop(display, [&] { return activeWindowOnRoot(display) == window->id(); }));
        EXPECT_TRUE(testing_support::waitForDesktop(display, [&] { return watcher.activeWindow() == window->id(); }));

        // The window manager may write the property at any moment, unchanged or not (a busy one may still be
        // focusing a window mapped earlier): a question after such a write asks the server, rightly. Only questions
        // after which no write was counted are judged, against what the root says then.
        bool judged = false;
        while (!judged) {
            // A write counted before this one is taken in by the question right after it.
            const std::uint64_t writes = rootProperties->writeCount(activeAtom);
            const auto answer = watcher.activeWindow();
            const std::uint64_t requests = watcher.requestsByCallers();
            int sameAnswers = 0;
            for (int question = 0; question < 100; ++question) {
                sameAnswers += watcher.activeWindow() == answer ? 1 : 0;
            }
            const auto onRoot = activeWindowOnRoot(display);
            judged = rootProperties->writeCount(activeAtom) == writes;
            if (judged) {
                EXPECT_EQ(answer, onRoot);
                EXPECT_EQ(sameAnswers, 100);
                EXPECT_EQ(watcher.requestsByCallers(), requests);
            }
        }

        // While another client holds the server, it handles no other client's request: a round trip would wait
        // until it lets go. The question is asked on a thread of its own, so that the test can let go either way.
        for (bool answered = false; !answered;) {
            const std::uint64_t writes = rootProperties->writeCount(activeAtom);
            watcher.activeWindow();
            Display *holder = XOpenDisplay(nullptr);
            ASSERT_NE(holder, nullptr);
            XGrabServer(holder);
            XSync(holder, False);
            auto answer = std::async(std::launch::async, [&] { return watcher.activeWindow(); });
            answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            XUngrabServer(holder);
            XCloseDisplay(holder);
            const auto given = answer.get();
            const auto onRoot = activeWindowOnRoot(display);
            if (rootProperties->writeCount(activeAtom) == writes) {
                EXPECT_EQ(given, onRoot);
            }
            if (!answered) {
                ASSERT_NE(rootProperties->writeCount(activeAtom), writes)
                    << "the server was asked though nothing was written since the last answer";
            }
        }
    }
}

// Another program's window taking the focus is one burst of the window manager's, in a few parts: it restacks the
// window (an event for the watcher's connection) and writes the stacking list and the active window (the monitor's).
// One of the program's threads wakes for all of it, not one per connection: with two, the parts that reach both
// together would wake both.
TEST(X11WindowChangeWatcherLiveTest, FocusChangesBetweenOtherClientsWakeOneThreadOfTheProgram) {
    TwoClients clients;
    ASSERT_TRUE(clients.show());
    const auto &first = clients.first;
    const auto &second = clients.second;
    Display *observer = XOpenDisplay(nullptr);
    ASSERT_NE(observer, nullptr);
    XSelectInput(observer, DefaultRootWindow(observer), PropertyChangeMask);
    const auto rootProperties = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(rootProperties);
    X11WindowChangeWatcher watcher({}, rootProperties);
    ASSERT_TRUE(watcher.start([](bool) {}));
    ASSERT_TRUE(activateAndWait(observer, first.id()));
    rootProperties->settle();

    constexpr int changes = 20;
    const auto before = testing_support::sleepsOfThreads("sorvel-");
    for (int change = 0; change < changes; ++change) {
        ASSERT_TRUE(activateAndWait(observer, (change % 2 == 0 ? second : first).id())) << "change " << change;
    }
    rootProperties->settle();
    QByteArrayList woken;
    for (const auto &[thread, wakeUps] : testing_support::sleepsOfThreads("sorvel-")) {
        const auto known = before.find(thread);
        if (wakeUps > (known == before.end() ? 0 : known->second)) {
            woken.append(thread);
        }
    }
    EXPECT_EQ(woken.size(), 1) << "woken over " << changes << " focus changes: " << woken.join(", ").toStdString();

    // Nothing was lost: asked again until the window manager's last write is seen, the watcher names the window that
    // took the focus (a manager may write the property more than once for one change).
    EXPECT_TRUE(testing_support::waitForDesktop(observer, [&] { return watcher.activeWindow() == first.id(); }));
    XCloseDisplay(observer);
}

} // namespace
} // namespace sorvel

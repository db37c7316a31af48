#include "pipeline/x11/x11_window_change_watcher.h"

#include "testing/x11_test_window.h"
#include "x11_event_recorder.h"
#include "x11support/qt_display.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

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

// What a window list would show changes; menus, tooltips and the stroke overlay (windows that bypass the window
// manager) come and go without a word, so drawing a stroke never makes the list be read again.
TEST(X11WindowChangeWatcherLiveTest, ReportsManagedWindowsAndIgnoresWindowsThatBypassTheManager) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    X11WindowChangeWatcher watcher;
    int reports = 0;
    bool stillWatching = true;
    ASSERT_TRUE(watcher.start([&](bool watching) {
        ++reports;
        stillWatching = watching;
    }));

    ASSERT_TRUE(client.showAndWaitUntilManaged());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return reports > 0; }));
    EXPECT_TRUE(stillWatching);

    // Makes the watcher read everything the server has sent it for Qt's requests so far. The watcher only notes a
    // change of the active window, without a report: one made on Qt's connection after those requests, and seen by
    // the watcher, comes after all of them.
    Display *qt = x11support::qtDisplay();
    ASSERT_NE(qt, nullptr);
    const Atom activeAtom = XInternAtom(qt, "_NET_ACTIVE_WINDOW", False);
    const unsigned long activeBefore = activeWindowOnRoot(client.display());
    // Values no client's window has, each once: the watcher cannot have seen them before.
    unsigned long marker = 0x100;
    const auto readUpToNow = [&] {
        ++marker;
        const long value = static_cast<long>(marker);
        XChangeProperty(qt, DefaultRootWindow(qt), activeAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        XFlush(qt);
        return pumpUntil(recorder, [&] { return watcher.activeWindow() == marker; });
    };

    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                 Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    overlay.setGeometry(400, 400, 50, 50);
    const auto overlayId = static_cast<unsigned long>(overlay.winId());

    ASSERT_TRUE(readUpToNow());
    reports = 0;
    XMoveWindow(client.display(), client.id(), 300, 250);
    XFlush(client.display());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return reports > 0; }));

    ASSERT_TRUE(readUpToNow());
    reports = 0;
    overlay.show();
    overlay.raise();
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(client.display(), overlayId, &attributes) && attributes.map_state == IsViewable;
    }));
    overlay.move(420, 420);
    overlay.hide();
    ASSERT_TRUE(readUpToNow());
    EXPECT_EQ(reports, 0);

    // The window manager owns the property: put back what it said.
    const long restored = static_cast<long>(activeBefore);
    XChangeProperty(qt, DefaultRootWindow(qt), activeAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&restored), 1);
    XFlush(qt);
}

// A manager may change a listed window without touching the root or the frame: its state, its workspace, its frame
// extents, the client inside a frame that stays put. Each is what a window list shows of it, and is reported; a
// title is not.
TEST(X11WindowChangeWatcherLiveTest, ReportsWhatChangesOnAListedWindowItselfButNotItsTitle) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    ASSERT_TRUE(client.showAndWaitUntilManaged());
    X11WindowChangeWatcher watcher;
    int reports = 0;
    ASSERT_TRUE(watcher.start([&](bool) { ++reports; }));
    Display *display = client.display();
    // Everything the server sent the watcher for the test's requests so far has been read once the watcher has
    // seen a property change made after them.
    unsigned long marker = 0x200;
    const auto readUpToNow = [&] {
        ++marker;
        const long value = static_cast<long>(marker);
        XChangeProperty(display, client.id(), XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
        XFlush(display);
        const int before = reports;
        return pumpUntil(recorder, [&] {
            watcher.catchUp();
            return reports > before;
        });
    };
    ASSERT_TRUE(readUpToNow());

    reports = 0;
    const QByteArray title("Renamed");
    XChangeProperty(display, client.id(), XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    XFlush(display);
    ASSERT_TRUE(readUpToNow());
    EXPECT_EQ(reports, 1) << "the marker alone";

    reports = 0;
    const long extents[4] = {1, 2, 3, 4};
    XChangeProperty(display, client.id(), XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(extents), 4);
    XFlush(display);
    // Reported at once when asked to catch up, before the event loop turns.
    ASSERT_TRUE(testing_support::waitForDesktop(display, [&] {
        watcher.catchUp();
        return reports > 0;
    }));
}

// Whether the window under a stroke is already in front is answered from the window manager's announcements: a
// window activated since the last question is seen at once, before the event loop has run.
TEST(X11WindowChangeWatcherLiveTest, SeesEachNewlyActiveWindowWithoutTheEventLoop) {
    testing_support::X11TestWindow first{QRect(100, 100, 300, 200), "sorvel-first", "SorvelFirst",
                                         QStringLiteral("First"), getpid()};
    testing_support::X11TestWindow second{QRect(500, 100, 300, 200), "sorvel-second", "SorvelSecond",
                                          QStringLiteral("Second"), getpid()};
    ASSERT_TRUE(first.showAndWaitUntilManaged());
    ASSERT_TRUE(second.showAndWaitUntilManaged());
    X11WindowChangeWatcher watcher;
    // Not watching yet: it cannot tell, and the caller asks the desktop.
    EXPECT_EQ(watcher.activeWindow(), std::nullopt);
    ASSERT_TRUE(watcher.start([](bool) {}));

    for (auto *window : {&first, &second, &first}) {
        Display *display = window->display();
        ASSERT_TRUE(testing_support::waitForDesktop(display, [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display, window->id(), &attributes) && attributes.map_state == IsViewable;
        }));
        // Asked of the window manager, as a pager does: a manager may take a client's own XSetInputFocus back
        // (i3 does) and announce nothing.
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = window->id();
        activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 2;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &activate);
        XFlush(display);
        ASSERT_TRUE(
            testing_support::waitForDesktop(display, [&] { return activeWindowOnRoot(display) == window->id(); }));
        EXPECT_EQ(watcher.activeWindow(), window->id());
        EXPECT_EQ(watcher.activeWindow(), window->id());
    }
}

} // namespace
} // namespace sorvel

#include "shell/x11/root_crossing_events.h"

#include "testing/held_input.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// gtest comes before Xlib, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstring>

namespace {

// Counts what reaches Qt's own connection about the root window: crossings, and changes of one property.
class RootNoticeCounter final : public QAbstractNativeEventFilter {
public:
    RootNoticeCounter(Window root, Atom marker) : m_root(root), m_marker(marker) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RootNoticeCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        // The wire forms: a crossing names its window at byte 12; a property notice its window at 4, its atom at 8.
        const auto *bytes = static_cast<const unsigned char *>(message);
        const int kind = bytes[0] & 0x7f;
        if ((kind == EnterNotify || kind == LeaveNotify) && word(bytes + 12) == m_root) {
            ++crossings;
        } else if (kind == PropertyNotify && word(bytes + 4) == m_root && word(bytes + 8) == m_marker) {
            ++markers;
        }
        return false;
    }

    int crossings = 0;
    int markers = 0;

private:
    static unsigned long word(const unsigned char *at) {
        std::uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    unsigned long m_root;
    unsigned long m_marker;
};

class RootCrossingEventsTest : public testing::Test {
protected:
    void SetUp() override {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        m_root = DefaultRootWindow(m_display);
        m_marker = XInternAtom(m_display, "_SORVEL_TEST_ROOT_MARKER", False);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        m_window = XCreateWindow(m_display, m_root, 100, 100, 200, 200, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect, &attributes);
        XMapRaised(m_display, m_window);
        XWarpPointer(m_display, 0, m_window, 0, 0, 0, 0, 50, 50);
        XSync(m_display, False);
    }
    void TearDown() override {
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            testing_support::releaseHeldInput(m_display);
            XCloseDisplay(m_display);
        }
    }

    // A grab of the pointer on the root while it rests in a window, as the right-button grab is at each stroke, then
    // a change of a root property; returns once Qt has seen that change, when it would have seen the crossings too.
    void grabOnceAndWait(RootNoticeCounter &counter) {
        const int markersBefore = counter.markers;
        ASSERT_TRUE(grabPointer());
        XUngrabPointer(m_display, CurrentTime);
        const long value = 0;
        XChangeProperty(m_display, m_root, m_marker, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        XSync(m_display, False);
        const QDeadlineTimer deadline(10000);
        while (counter.markers == markersBefore && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_GT(counter.markers, markersBefore);
    }

    // A right click an earlier test made on the desktop may have left the window manager's menu open, holding the
    // pointer: Escape closes it.
    bool grabPointer() {
        const KeyCode escape = XKeysymToKeycode(m_display, XK_Escape);
        const QDeadlineTimer deadline(10000);
        while (XGrabPointer(m_display, m_root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                            CurrentTime) == AlreadyGrabbed) {
            if (deadline.hasExpired()) {
                return false;
            }
            XTestFakeKeyEvent(m_display, escape, True, CurrentTime);
            XTestFakeKeyEvent(m_display, escape, False, CurrentTime);
            XSync(m_display, False);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    Display *m_display = nullptr;
    Window m_root = 0;
    Window m_window = 0;
    Atom m_marker = 0;
};

TEST_F(RootCrossingEventsTest, GrabsOnTheRootNoLongerWakeQtWhileRootPropertiesStillDo) {
    RootNoticeCounter counter(m_root, m_marker);
    // As Qt selects on its own, the grab's crossings reach it.
    grabOnceAndWait(counter);
    ASSERT_GT(counter.crossings, 0);

    ASSERT_TRUE(sorvel::shell::stopRootCrossingEvents());
    counter.crossings = 0;
    grabOnceAndWait(counter);
    EXPECT_EQ(counter.crossings, 0);
}

} // namespace

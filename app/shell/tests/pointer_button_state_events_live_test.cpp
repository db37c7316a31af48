/*
 * Checks against a live X server that, once stopPointerButtonStateEvents() has run, clicks cause
 * no keyboard-state notices on Qt's connection while modifier changes still do. The fixture opens
 * a separate X connection, asks it for the XKB event base and sends fake input through it. The
 * counter is a native event filter, so it sees what arrives on Qt's own connection. The test sends
 * the clicks first and Shift last, then runs the event loop until both Shift notices are in, so a
 * count of zero clicks cannot come from looking too early.
 */
#include "shell/x11/pointer_button_state_events.h"

#include "testing/held_input.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// gtest comes before Xlib, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstring>

namespace {

// Counts the keyboard-state notices that reach Qt's own connection, by what they report changed.
class StateNoticeCounter final : public QAbstractNativeEventFilter {
public:
    explicit StateNoticeCounter(int xkbEventBase) : m_xkbEventBase(xkbEventBase) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~StateNoticeCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        // The wire form: response type, XKB event kind, ..., and the "changed" mask at byte 26.
        const auto *bytes = static_cast<const unsigned char *>(message);
        // The top bit marks events made with SendEvent and is masked off. All XKB events share one
        // event code, and byte 1 tells them apart.
        if ((bytes[0] & 0x7f) == m_xkbEventBase && bytes[1] == XkbStateNotify) {
            std::uint16_t changed = 0;
            std::memcpy(&changed, bytes + 26, sizeof changed);
            buttonNotices += (changed & XkbPointerButtonMask) ? 1 : 0;
            modifierNotices += (changed & XkbModifierStateMask) ? 1 : 0;
        }
        return false;
    }

    int buttonNotices = 0;
    int modifierNotices = 0;

private:
    int m_xkbEventBase;
};

class PointerButtonStateEventsTest : public testing::Test {
protected:
    void SetUp() override {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        ASSERT_TRUE(XkbQueryExtension(m_display, &opcode, &m_xkbEventBase, &error, &major, &minor));
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, so the display can be null here.
        if (m_display) {
            testing_support::releaseHeldInput(m_display);
            XCloseDisplay(m_display);
        }
    }

    Display *m_display = nullptr;
    int m_xkbEventBase = 0;
};

TEST_F(PointerButtonStateEventsTest, ClicksNoLongerReachQtWhileModifierChangesStillDo) {
    ASSERT_TRUE(sorvel::shell::stopPointerButtonStateEvents());
    StateNoticeCounter counter(m_xkbEventBase);

    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XTestFakeButtonEvent(m_display, 3, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 3, False, CurrentTime);
    // The Shift press comes after the clicks: once its notice is in, the clicks' notices would have been too.
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    // Flushes the fake input and waits until the server has processed it; the loop below only
    // serves Qt's connection.
    XSync(m_display, False);

    const QDeadlineTimer deadline(10000);
    while (counter.modifierNotices < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(counter.modifierNotices, 2);
    EXPECT_EQ(counter.buttonNotices, 0);
}

} // namespace

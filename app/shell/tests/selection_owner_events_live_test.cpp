#include "shell/x11/selection_owner_events.h"

#include "x11support/clipboard_reader.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>

// gtest comes before Xlib, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

using sorvel::shell::refreshSelectionFormats;
using sorvel::shell::stopSelectionOwnerEvents;

// What reaches Qt's own connection: notices of selection owners, and the test's markers.
class QtConnectionEvents final : public QAbstractNativeEventFilter {
public:
    QtConnectionEvents(int fixesEventBase, Atom marker) : m_fixesEventBase(fixesEventBase), m_marker(marker) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~QtConnectionEvents() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        // The wire form: the response type first; a client message's type at byte 8.
        const auto *bytes = static_cast<const unsigned char *>(message);
        const int kind = bytes[0] & 0x7f;
        if (kind == m_fixesEventBase + XFixesSelectionNotify) {
            ++selectionNotices;
        } else if (kind == ClientMessage) {
            std::uint32_t messageType = 0;
            std::memcpy(&messageType, bytes + 8, sizeof messageType);
            markers += messageType == m_marker ? 1 : 0;
        } else if (kind == PropertyNotify) {
            ++propertyNotices;
        }
        return false;
    }

    int selectionNotices = 0;
    int markers = 0;
    int propertyNotices = 0;

private:
    int m_fixesEventBase;
    Atom m_marker;
};

bool processEventsUntil(const std::function<bool()> &done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

// Another program owning CLIPBOARD on a connection and thread of its own, offering one target (and the list of its
// targets, which Qt asks for first).
class OtherProgramsClipboard {
public:
    OtherProgramsClipboard(const char *target, QByteArray content) : m_content(std::move(content)) {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_target = XInternAtom(m_display, target, False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        XSetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False), m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { serve(); });
    }
    ~OtherProgramsClipboard() {
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }

private:
    void serve() {
        while (!m_stop) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest) {
                    answer(event.xselectionrequest);
                }
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, 20);
        }
    }

    void answer(const XSelectionRequestEvent &request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.property;
        if (request.target == m_targets) {
            const std::vector<Atom> offered{m_targets, m_target};
            XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(offered.data()), static_cast<int>(offered.size()));
        } else if (request.target == m_target) {
            XChangeProperty(m_display, request.requestor, request.property, m_target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(m_content.constData()),
                            static_cast<int>(m_content.size()));
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    QByteArray m_content;
    Display *m_display = nullptr;
    Window m_window = 0;
    Atom m_target = 0;
    Atom m_targets = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

class SelectionOwnerEventsTest : public testing::Test {
protected:
    void SetUp() override {
        m_other = XOpenDisplay(nullptr);
        ASSERT_NE(m_other, nullptr);
        int errorBase = 0;
        ASSERT_TRUE(XFixesQueryExtension(m_other, &m_fixesEventBase, &errorBase));
        m_marker = XInternAtom(m_other, "SORVEL_TEST_MARKER", False);
        m_clipboard = XInternAtom(m_other, "CLIPBOARD", False);
        const auto window = stopSelectionOwnerEvents();
        ASSERT_TRUE(window.has_value());
        m_qtWindow = *window;
        m_events = std::make_unique<QtConnectionEvents>(m_fixesEventBase, m_marker);
    }
    void TearDown() override {
        m_events.reset();
        if (m_other) {
            XCloseDisplay(m_other);
        }
    }

    // Sends Qt's connection a marker after everything the other connection did so far and waits for it: whatever
    // those requests brought Qt came before it.
    void waitForMarker() {
        XSync(m_other, False);
        XEvent marker{};
        marker.xclient.type = ClientMessage;
        marker.xclient.window = m_qtWindow;
        marker.xclient.message_type = m_marker;
        marker.xclient.format = 32;
        XSendEvent(m_other, m_qtWindow, False, NoEventMask, &marker);
        XSync(m_other, False);
        const int expected = m_events->markers + 1;
        ASSERT_TRUE(processEventsUntil([&] { return m_events->markers >= expected; }));
    }

    // Refreshes Qt's formats and waits until Qt has taken the refresh: one notice for each selection.
    void refreshAndWait() {
        const int expected = m_events->selectionNotices + 2;
        ASSERT_TRUE(refreshSelectionFormats(m_qtWindow));
        ASSERT_TRUE(processEventsUntil([&] { return m_events->selectionNotices >= expected; }));
    }

    Display *m_other = nullptr;
    int m_fixesEventBase = 0;
    Atom m_marker = 0;
    Atom m_clipboard = 0;
    unsigned long m_qtWindow = 0;
    std::unique_ptr<QtConnectionEvents> m_events;
};

TEST_F(SelectionOwnerEventsTest, OtherProgramsSelectionsBringQtNothing) {
    // A terminal's click, a copy, and the owner going away.
    const Window owner = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_other, XA_PRIMARY, owner, CurrentTime);
    XSetSelectionOwner(m_other, m_clipboard, owner, CurrentTime);
    XDestroyWindow(m_other, owner);
    waitForMarker();
    EXPECT_EQ(m_events->selectionNotices, 0);
}

TEST_F(SelectionOwnerEventsTest, QtPastesTheFormatsOfTheOwnerOfTheMomentAfterARefresh) {
    auto *clipboard = QGuiApplication::clipboard();
    {
        const OtherProgramsClipboard picture("image/png", QByteArrayLiteral("\x89PNG"));
        refreshAndWait();
        // Qt reads the list of formats once per owner it is told about.
        EXPECT_FALSE(clipboard->mimeData()->hasText());
    }
    const OtherProgramsClipboard text("UTF8_STRING", QByteArrayLiteral("copied in another program"));
    refreshAndWait();
    EXPECT_EQ(clipboard->text(), QStringLiteral("copied in another program"));
}

TEST_F(SelectionOwnerEventsTest, TheProgramsCopyReachesOtherProgramsUntilAnotherOneCopies) {
    // A copy is stamped with the last server time Qt saw: the program copies after input of its own, which a
    // property change stands in for here.
    const int propertyNotices = m_events->propertyNotices;
    const long value = 1;
    XChangeProperty(m_other, DefaultRootWindow(m_other), m_marker, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&value), 1);
    waitForMarker();
    ASSERT_GT(m_events->propertyNotices, propertyNotices);

    auto *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("copied in the program"));
    ASSERT_TRUE(clipboard->ownsClipboard());
    // Qt's GUI thread answers the other program while the test waits for it here.
    auto pasted = std::async(std::launch::async, [] {
        return x11support::readClipboard(QByteArrayLiteral("UTF8_STRING"), 1024,
                                         {QByteArray(), std::chrono::seconds(10), {}});
    });
    ASSERT_TRUE(
        processEventsUntil([&] { return pasted.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto read = pasted.get();
    EXPECT_EQ(read.outcome, x11support::ClipboardRead::Outcome::content);
    EXPECT_EQ(read.bytes, QByteArrayLiteral("copied in the program"));

    const OtherProgramsClipboard other("UTF8_STRING", QByteArrayLiteral("copied in another program"));
    // The server tells the owner that it lost the clipboard, notices or not.
    EXPECT_TRUE(processEventsUntil([&] { return !clipboard->ownsClipboard(); }));
    const auto afterwards = x11support::readClipboard(QByteArrayLiteral("UTF8_STRING"), 1024);
    EXPECT_EQ(afterwards.bytes, QByteArrayLiteral("copied in another program"));
}

} // namespace

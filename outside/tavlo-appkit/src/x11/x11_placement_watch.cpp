#include "x11_placement_watch.h"

#include <QSocketNotifier>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>

namespace tavlo {

namespace {

// How long a window manager that cannot say it is done gets to move the window; and, where it can say so, how long
// its answer may take before the placement counts as refused all the same.
constexpr foundation::Duration answerWithoutBarrier = std::chrono::milliseconds(1000);
constexpr foundation::Duration answerWithBarrier = std::chrono::milliseconds(3000);

// A window manager may put the frame a pixel or two off where its borders are drawn inside the frame.
bool near(const QRect &actual, const QRect &expected) {
    return std::abs(actual.left() - expected.left()) <= 2 && std::abs(actual.top() - expected.top()) <= 2 &&
           std::abs(actual.right() - expected.right()) <= 2 && std::abs(actual.bottom() - expected.bottom()) <= 2;
}

} // namespace

X11PlacementWatch::X11PlacementWatch(std::unique_ptr<x11support::DisplayConnection> connection, unsigned long window,
                                     foundation::Scheduler &scheduler)
    : m_connection(std::move(connection)), m_window(window), m_scheduler(scheduler) {}

X11PlacementWatch::~X11PlacementWatch() {
    delete m_notifier;
    if (m_probe != 0 && !m_connection->isBroken()) {
        XDestroyWindow(m_connection->display(), m_probe);
        m_connection->flush();
    }
}

std::shared_ptr<X11PlacementWatch> X11PlacementWatch::begin(const QByteArray &displayName, unsigned long window,
                                                            foundation::Scheduler &scheduler) {
    auto connection = x11support::DisplayConnection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    Display *display = connection->display();
    {
        x11support::ErrorTrap trap(display);
        XSelectInput(display, window, StructureNotifyMask);
        // The selection is in place at the server before the request is sent on the other connection.
        trap.sync();
    }
    return std::shared_ptr<X11PlacementWatch>(new X11PlacementWatch(std::move(connection), window, scheduler));
}

void X11PlacementWatch::awaitAnswer(const QRect &before, const QRect &target, PlacementAnswer answered) {
    m_before = before;
    m_target = target;
    m_answered = std::move(answered);
    m_self = shared_from_this();
    if (near(before, target)) {
        finish(std::nullopt);
        return;
    }
    Display *display = m_connection->display();
    const unsigned long root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const bool canAnswer = properties.atomList(root, "_NET_SUPPORTED")
                               .value_or(QList<unsigned long>{})
                               .contains(atoms["_NET_REQUEST_FRAME_EXTENTS"]);
    if (canAnswer) {
        // The window manager handles client messages in order: when it has set the frame extents of this window
        // of ours, it has handled the placement request sent before it.
        m_probe = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display, m_probe, PropertyChangeMask);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = m_probe;
        request.xclient.message_type = atoms["_NET_REQUEST_FRAME_EXTENTS"];
        request.xclient.format = 32;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(display);
    }
    std::weak_ptr<X11PlacementWatch> weak = m_self;
    m_deadline = m_scheduler.schedule(canAnswer ? answerWithBarrier : answerWithoutBarrier, [weak] {
        if (auto watch = weak.lock()) {
            watch->decide();
        }
    });
    m_notifier = new QSocketNotifier(m_connection->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, [weak] {
        if (auto watch = weak.lock()) {
            watch->readEvents();
        }
    });
    // The reads above may have queued events already, which the socket will not announce again.
    readEvents();
}

void X11PlacementWatch::readEvents() {
    Display *display = m_connection->display();
    while (m_answered && !m_connection->isBroken() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.window == m_window && tookTarget()) {
            finish(std::nullopt);
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == m_window) {
            finish(WindowFocusedFrameError(WindowFocusedFrameError::Kind::noFocusedWindow));
        } else if (event.type == PropertyNotify && event.xproperty.window == m_probe && m_probe != 0) {
            decide();
        }
    }
    if (m_answered && m_connection->isBroken()) {
        // Nothing more can be learnt: the request went out, so it stands as sent.
        finish(std::nullopt);
    }
}

bool X11PlacementWatch::tookTarget() {
    x11support::Atoms atoms(m_connection->display());
    x11support::WindowProperties properties(m_connection->display(), atoms);
    const auto frame = properties.frameInRoot(m_window);
    return frame && near(*frame, m_target);
}

void X11PlacementWatch::decide() {
    if (!m_answered) {
        return;
    }
    x11support::Atoms atoms(m_connection->display());
    x11support::WindowProperties properties(m_connection->display(), atoms);
    const auto frame = properties.frameInRoot(m_window);
    if (!frame) {
        finish(WindowFocusedFrameError(WindowFocusedFrameError::Kind::noFocusedWindow));
    } else if (near(*frame, m_target) || *frame != m_before) {
        finish(std::nullopt);
    } else {
        finish(WindowFocusedFrameError(WindowFocusedFrameError::Kind::refused));
    }
}

void X11PlacementWatch::finish(std::optional<WindowFocusedFrameError> error) {
    if (!m_answered) {
        return;
    }
    auto answered = std::move(m_answered);
    m_answered = nullptr;
    m_deadline.cancel();
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    answered(std::move(error));
    // Let go on a later turn: this may run inside the watch's own event handling.
    auto release = m_scheduler.post([self = std::move(m_self)] {});
    release.detach();
}

} // namespace tavlo

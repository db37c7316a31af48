#include "x11_focus_request.h"

#include "x11_wire_event.h"
#include "x11support/atoms.h"
#include "x11support/ewmh.h"
#include "x11support/qt_display.h"
#include "x11support/window_properties.h"

#include <QGuiApplication>

#include <cstdint>
#include <limits>

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xlib.h>

namespace sorvel::runtime {

namespace {

// The window manager's successor to a closed window is focused as it handles the close, at once; an activation
// later than this after the request is the user's own choice and is left alone. Server milliseconds.
constexpr std::uint32_t successorSpan = 1000;

bool isOwnWindow(::Window window) {
    for (const QWindow *own : QGuiApplication::allWindows()) {
        if (own->handle() && static_cast<::Window>(own->winId()) == window) {
            return true;
        }
    }
    return false;
}

} // namespace

X11FocusRequest::X11FocusRequest(std::function<void(QWindow &, unsigned long)> ask) : m_ask(std::move(ask)) {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installNativeEventFilter(this);
    }
}

X11FocusRequest::~X11FocusRequest() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

void X11FocusRequest::request(QWindow &window) {
    m_target = &window;
    m_watching = false;
    m_serverTime.request(window.winId(), [this](unsigned long now) {
        ask(now);
        m_askedAt = now;
        m_watching = true;
    });
}

void X11FocusRequest::ask(unsigned long serverTime) {
    if (m_target && m_target->isExposed()) {
        m_ask(*m_target, serverTime);
    }
}

bool X11FocusRequest::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (!m_watching || eventType != "xcb_generic_event_t" || !message) {
        return false;
    }
    const auto *bytes = static_cast<const unsigned char *>(message);
    const std::uint8_t type = wire::eventType(bytes);
    if (!m_target) {
        m_watching = false;
    } else if (type == wire::focusIn && wire::fieldAt(bytes, 4) == static_cast<std::uint32_t>(m_target->winId())) {
        // The window has the keyboard: the request held.
        m_watching = false;
    } else if (type == wire::propertyNotify) {
        Display *display = x11support::qtDisplay();
        if (m_activeWindowAtom == 0 && display) {
            m_activeWindowAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        }
        if (display && wire::fieldAt(bytes, 4) == static_cast<std::uint32_t>(DefaultRootWindow(display)) &&
            wire::fieldAt(bytes, 8) == static_cast<std::uint32_t>(m_activeWindowAtom)) {
            activationChanged(wire::fieldAt(bytes, 12));
        }
    }
    return false;
}

void X11FocusRequest::activationChanged(unsigned long serverTime) {
    // Server times wrap around; a difference past half the range is a change older than the request, which the
    // window manager made before it.
    const auto sinceRequest = static_cast<std::uint32_t>(serverTime - m_askedAt);
    if (sinceRequest > std::numeric_limits<std::uint32_t>::max() / 2) {
        return;
    }
    if (sinceRequest > successorSpan) {
        m_watching = false;
        return;
    }
    Display *display = x11support::qtDisplay();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const auto active = x11support::Ewmh(display, DefaultRootWindow(display), properties).activeWindow();
    // The window manager marks the program's window active as it grants the request, before the server has moved
    // the keyboard (or refused to); and one of the program's other windows taking over ends the request.
    if (!active || *active == static_cast<x11support::WindowId>(m_target->winId())) {
        return;
    }
    m_watching = false;
    if (isOwnWindow(*active) || QGuiApplication::focusWindow() == m_target) {
        return;
    }
    m_serverTime.request(m_target->winId(), [this](unsigned long now) { ask(now); });
}

} // namespace sorvel::runtime

#include "x11_focus_request.h"

#include "x11support/qt_display.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstring>
#include <limits>

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sorvel::runtime {

namespace {

// Core events on the wire, read field by field so that no header of xcb is needed. FocusIn: type, detail, the
// sequence number, then the window. PropertyNotify: type, a pad byte, the sequence number, then the window, the atom
// and the time, 32 bits each.
constexpr std::uint8_t focusIn = 9;
constexpr std::uint8_t propertyNotify = 28;

// The window manager's successor to a closed window is focused as it handles the close, at once; an activation
// later than this after the request is the user's own choice and is left alone. Server milliseconds.
constexpr std::uint32_t successorSpan = 1000;

std::uint32_t fieldAt(const unsigned char *bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// _NET_ACTIVE_WINDOW of the root window, None when unset.
::Window activeWindow(Display *display, Atom property) {
    ::Window active = None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        data) {
        if (format == 32 && count == 1) {
            active = *reinterpret_cast<const unsigned long *>(data);
        }
        XFree(data);
    }
    return active;
}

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
    const std::uint8_t type = bytes[0] & 0x7f;
    if (!m_target) {
        m_watching = false;
    } else if (type == focusIn && fieldAt(bytes, 4) == static_cast<std::uint32_t>(m_target->winId())) {
        // The window has the keyboard: the request held.
        m_watching = false;
    } else if (type == propertyNotify) {
        Display *display = x11support::qtDisplay();
        if (m_activeWindowAtom == 0 && display) {
            m_activeWindowAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        }
        if (display && fieldAt(bytes, 4) == static_cast<std::uint32_t>(DefaultRootWindow(display)) &&
            fieldAt(bytes, 8) == static_cast<std::uint32_t>(m_activeWindowAtom)) {
            activationChanged(fieldAt(bytes, 12));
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
    const ::Window active = activeWindow(display, static_cast<Atom>(m_activeWindowAtom));
    // The window manager marks the program's window active as it grants the request, before the server has moved
    // the keyboard (or refused to); and one of the program's other windows taking over ends the request.
    if (active == None || active == static_cast<::Window>(m_target->winId())) {
        return;
    }
    m_watching = false;
    if (isOwnWindow(active) || QGuiApplication::focusWindow() == m_target) {
        return;
    }
    m_serverTime.request(m_target->winId(), [this](unsigned long now) { ask(now); });
}

} // namespace sorvel::runtime

/*
 * Turns a property write into a question for the server's time. request() stores the window and
 * the callback, then sends the write; nativeEventFilter() sees Qt's events and runs the callback
 * on the PropertyNotify that matches both window and property. One question is held at a time.
 */
#include "x11_server_time.h"

#include "x11_wire_event.h"
#include "x11support/qt_display.h"

#include <QCoreApplication>

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sorvel::runtime {

X11ServerTime::X11ServerTime() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installNativeEventFilter(this);
    }
}

X11ServerTime::~X11ServerTime() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

void X11ServerTime::request(unsigned long window, std::function<void(unsigned long serverTime)> then) {
    Display *display = x11support::qtDisplay();
    if (!display || window == 0) {
        return;
    }
    if (m_property == 0) {
        m_property = XInternAtom(display, "_SORVEL_SERVER_TIME", False);
    }
    m_window = window;
    m_then = std::move(then);
    // Appending nothing changes no value, and the server still reports the change with its time.
    XChangeProperty(display, static_cast<::Window>(window), static_cast<Atom>(m_property), XA_CARDINAL, 32,
                    PropModeAppend, nullptr, 0);
    // No reply is awaited, so the write could otherwise sit in Xlib's buffer and the answer would
    // not come.
    XFlush(display);
}

bool X11ServerTime::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (!m_then || eventType != "xcb_generic_event_t" || !message) {
        return false;
    }
    const auto *bytes = static_cast<const unsigned char *>(message);
    if (wire::eventType(bytes) != wire::propertyNotify || wire::fieldAt(bytes, 4) != m_window ||
        wire::fieldAt(bytes, 8) != m_property) {
        return false;
    }
    // Taken out and cleared before the call: the callback may call request() again, and clearing
    // afterwards would wipe out that new question.
    const auto then = std::move(m_then);
    m_then = nullptr;
    m_window = 0;
    then(wire::fieldAt(bytes, 12));
    return false;
}

} // namespace sorvel::runtime

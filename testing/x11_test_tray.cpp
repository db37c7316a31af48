/*
 * Plays the part of a system tray by holding the tray selection with an unmapped window. The
 * constructor claims the selection, checks that it got it and then announces it; dock requests
 * wait in the connection's queue until hasDockRequest() moves them into the icon list. That list
 * outlives stop(), so requests collected earlier still count afterwards.
 */
#include "testing/x11_test_tray.h"

#include <QByteArray>

#include <X11/Xlib.h>

namespace testing_support {

namespace {
// The system tray protocol's opcode for "dock this icon".
constexpr long systemTrayRequestDock = 0;
} // namespace

X11TestTray::X11TestTray() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) {
        return;
    }
    const int screen = DefaultScreen(m_display);
    const Window root = RootWindow(m_display, screen);
    m_window = XCreateSimpleWindow(m_display, root, -20, -20, 1, 1, 0, 0, 0);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    m_selection = XInternAtom(m_display, name.constData(), False);
    XSetSelectionOwner(m_display, m_selection, m_window, CurrentTime);
    if (XGetSelectionOwner(m_display, m_selection) != m_window) {
        // No announcement goes out for a selection that was not won; isRunning() then answers
        // false.
        return;
    }
    XEvent announcement{};
    announcement.xclient.type = ClientMessage;
    announcement.xclient.window = root;
    announcement.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
    announcement.xclient.format = 32;
    announcement.xclient.data.l[0] = CurrentTime;
    announcement.xclient.data.l[1] = long(m_selection);
    announcement.xclient.data.l[2] = long(m_window);
    XSendEvent(m_display, root, False, StructureNotifyMask, &announcement);
    XSync(m_display, False);
}

X11TestTray::~X11TestTray() {
    stop();
    if (m_display) {
        XCloseDisplay(m_display);
    }
}

bool X11TestTray::isRunning() const {
    return m_display && m_window != 0 && XGetSelectionOwner(m_display, m_selection) == m_window;
}

bool X11TestTray::hasDockRequest() {
    if (!m_display || m_window == 0) {
        return !m_icons.isEmpty();
    }
    const Atom opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
    // Brings in what the server has already sent, because the check below does not wait for
    // events.
    XSync(m_display, False);
    XEvent event;
    while (XCheckTypedWindowEvent(m_display, m_window, ClientMessage, &event)) {
        // The message carries the opcode in l[1] and the icon's window in l[2].
        if (event.xclient.message_type == opcode && event.xclient.data.l[1] == systemTrayRequestDock) {
            m_icons.append(static_cast<unsigned long>(event.xclient.data.l[2]));
        }
    }
    return !m_icons.isEmpty();
}

void X11TestTray::stop() {
    if (m_display && m_window != 0) {
        // The server drops a selection when its owner window is destroyed; the XSync makes that
        // true before stop() returns.
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
        m_window = 0;
    }
}

} // namespace testing_support

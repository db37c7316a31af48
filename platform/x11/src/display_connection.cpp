#include "x11support/display_connection.h"
#include "x11support/deferred_error_check.h"
#include "x11support/error_trap.h"

#include <X11/Xlib.h>

namespace x11support {

std::unique_ptr<DisplayConnection> DisplayConnection::open(const QByteArray &name) {
    XInitThreads();
    installProcessErrorHandlers();
    Display *display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display) {
        return nullptr;
    }
    installConnectionExitHandler(display);
    return std::unique_ptr<DisplayConnection>(new DisplayConnection(display));
}

DisplayConnection::DisplayConnection(Display *display) : m_display(display) {}

DisplayConnection::~DisplayConnection() {
    // Closing a connection the server dropped can block inside Xlib for good (it waits for a reader that the
    // connection error left behind). The broken display stays recorded, and what it holds is left to the process.
    if (!isBroken()) {
        forgetDeferredErrors(m_display);
        XCloseDisplay(m_display);
        // Closing a connection whose server just went away breaks it on the way out; the freed address must not
        // mark the next connection opened there as broken.
        forgetConnection(m_display);
    }
}

unsigned long DisplayConnection::rootWindow() const {
    return DefaultRootWindow(m_display);
}

int DisplayConnection::screenNumber() const {
    return DefaultScreen(m_display);
}

int DisplayConnection::fileDescriptor() const {
    return ConnectionNumber(m_display);
}

bool DisplayConnection::isBroken() const {
    return connectionBroken(m_display);
}

void DisplayConnection::flush() const {
    if (!isBroken()) {
        XFlush(m_display);
    }
}

} // namespace x11support

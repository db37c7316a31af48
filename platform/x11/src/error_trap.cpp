#include "x11support/error_trap.h"

#include "x11support/deferred_error_check.h"

// Qt headers come before Xlib's: Xlib defines macros (None, Bool, CursorShape, ...) that break them.
#include <QMutex>
#include <QSet>

#include <X11/Xlib.h>

#include <cstdio>

namespace x11support {

namespace {

// Per-thread stack of traps: Xlib calls the handler on the thread that made the failing request.
thread_local ErrorTrap *innermostTrap = nullptr;

// Never destroyed: when the process ends through exit() (Xlib and Qt do so when the X server goes away), threads
// that still ask whether their connection broke must not find this state torn down by exit-time destructors.
QBasicMutex brokenMutex;
QSet<Display *> &brokenDisplays() {
    static auto *displays = new QSet<Display *>;
    return *displays;
}

int onProtocolError(Display *display, XErrorEvent *event) {
    // A run sent without waiting claims its errors first: a trap opened later on the same thread must not take
    // them for its own.
    if (recordDeferredError(display, event->serial, event->error_code)) {
        return 0;
    }
    if (!ErrorTrap::record(display, event->error_code)) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        std::fprintf(stderr, "sorvel: X error outside a trap: %s (request %d)\n", text, event->request_code);
    }
    return 0;
}

int onConnectionError(Display *display) {
    QMutexLocker locker(&brokenMutex);
    brokenDisplays().insert(display);
    return 0;
}

void onConnectionExit(Display *display, void *) {
    // Returning keeps the process alive; the owner sees isBroken() and stops using the display.
    QMutexLocker locker(&brokenMutex);
    brokenDisplays().insert(display);
}

// True when the server has answered every request made on `display`: a reply or event with the newest request's
// sequence number has been read, and with it (the server answers in order) every error of the requests before.
// A sync then would cost a round trip and learn nothing.
bool everyRequestAnswered(Display *display) {
    return LastKnownRequestProcessed(display) + 1 == NextRequest(display);
}

} // namespace

ErrorTrap::ErrorTrap(Display *display) : m_display(display), m_outer(innermostTrap) {
    innermostTrap = this;
}

ErrorTrap::~ErrorTrap() {
    if (!connectionBroken(m_display) && !everyRequestAnswered(m_display)) {
        XSync(m_display, False);
    }
    innermostTrap = m_outer;
}

bool ErrorTrap::sync() {
    if (connectionBroken(m_display)) {
        return true;
    }
    if (!everyRequestAnswered(m_display)) {
        XSync(m_display, False);
    }
    return m_errorCode != 0;
}

bool ErrorTrap::record(Display *display, int errorCode) {
    for (auto *trap = innermostTrap; trap; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (trap->m_errorCode == 0) {
                trap->m_errorCode = errorCode;
            }
            return true;
        }
    }
    return false;
}

void installProcessErrorHandlers() {
    static const bool installed = [] {
        XSetErrorHandler(onProtocolError);
        XSetIOErrorHandler(onConnectionError);
        return true;
    }();
    (void)installed;
}

bool connectionBroken(Display *display) {
    QMutexLocker locker(&brokenMutex);
    return brokenDisplays().contains(display);
}

void forgetConnection(Display *display) {
    QMutexLocker locker(&brokenMutex);
    brokenDisplays().remove(display);
}

void installConnectionExitHandler(Display *display) {
    XSetIOErrorExitHandler(display, onConnectionExit, nullptr);
}

} // namespace x11support

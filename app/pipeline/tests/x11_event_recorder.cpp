/*
 * Records what one X client's window receives and drives real input at it. The tests send input
 * through the xdotool program; the server delivers the events to the window, and collect() moves
 * them from the connection's queue into `events`. pumpUntil() joins the two sides: each turn runs
 * the Qt event loop, then reads the window, then asks the condition, so a condition may look at
 * both.
 */
#include "x11_event_recorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <X11/Xlib.h>

namespace sorvel::testing {

X11EventRecorder::X11EventRecorder(testing_support::X11TestWindow &window)
    : X11EventRecorder(window.display(), window.id()) {}

X11EventRecorder::X11EventRecorder(Display *display, unsigned long window) : m_display(display), m_window(window) {
    // This replaces whatever the connection selected on the window before, it does not add to it.
    XSelectInput(display, window,
                 ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask |
                     PropertyChangeMask);
    // xdotool is another client: the selection must be in force at the server before its input
    // arrives.
    XSync(display, False);
}

void X11EventRecorder::collect() {
    Display *display = m_display;
    // The round trip brings in the events the server had already sent. False keeps them queued;
    // True would throw them away.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case ButtonPress:
        case ButtonRelease:
            // `state` is what was held just before the event: button 3's own press lacks
            // Button3Mask, its release has it.
            events.append(
                {event.type, event.xbutton.button, event.xbutton.x_root, event.xbutton.y_root, event.xbutton.state});
            break;
        case KeyPress:
        case KeyRelease:
            events.append({event.type, event.xkey.keycode, event.xkey.x_root, event.xkey.y_root, event.xkey.state});
            break;
        default:
            break;
        }
    }
}

int X11EventRecorder::count(int type, unsigned int detail) const {
    int total = 0;
    for (const auto &record : events) {
        total += record.type == type && record.detail == detail ? 1 : 0;
    }
    return total;
}

int X11EventRecorder::rootX() const {
    int x = 0;
    int y = 0;
    Window child = 0;
    // Asked of the server at each call, so the answer follows a window that was moved.
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return x;
}

int X11EventRecorder::rootY() const {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return y;
}

bool xdotool(const QStringList &arguments, bool pumpWhileWaiting) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QElapsedTimer timer;
    timer.start();
    // Ask the process's state, not waitForFinished's answer: when processEvents() reaps the finished process,
    // waitForFinished() returns false from then on ("not running").
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
        // Pumping waits in slices of 2 ms to let the event loop turn between them; otherwise one
        // wait may block for the whole 20 s.
        process.waitForFinished(pumpWhileWaiting ? 2 : 20000);
        if (pumpWhileWaiting) {
            QCoreApplication::processEvents();
        }
    }
    // A program that could not be started is also NotRunning with exit code 0, hence the look at
    // the error. One still running at the limit gives false.
    return process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool pumpUntil(X11EventRecorder &recorder, const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        QCoreApplication::processEvents();
        recorder.collect();
        // Asked before the limit is looked at, so even a limit of 0 gets one pump and one check.
        if (condition()) {
            return true;
        }
        if (timer.elapsed() >= limit.count()) {
            return false;
        }
        QThread::msleep(2);
    }
}

void pumpFor(X11EventRecorder &recorder, std::chrono::milliseconds duration) {
    pumpUntil(
        recorder, [] { return false; }, duration);
}

bool canGrabPointerAndKeyboard(Display *display, unsigned long window) {
    // A window that is not viewable is refused the grab too, and so gives false.
    const int pointer =
        XGrabPointer(display, window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
    }
    const int keyboard = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
    }
    // An ungrab has no reply and could stay in the output buffer, leaving this client holding the
    // keyboard.
    XSync(display, False);
    return pointer == GrabSuccess && keyboard == GrabSuccess;
}

} // namespace sorvel::testing

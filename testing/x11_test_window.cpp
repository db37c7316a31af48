/*
 * Helpers through which live tests act on an X desktop and watch the result. Requests to the
 * window manager are asynchronous, so the code sends one and then polls the server's state, such
 * as the client list, the map state or WM_STATE, until it fits or the time runs out. The test
 * window builds on these helpers over its own connection, while the free functions work on the
 * connection they are given. The monitor switch saves the whole layout first, declares it again
 * with another primary and replays the saved copy when it is destroyed.
 */
#include "testing/x11_test_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>

namespace testing_support {

bool waitForDesktop(Display *display, const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Flushes buffered requests and waits until the server has handled them, so the condition
        // sees their effect. The condition is tested before the deadline, so it runs at least once
        // even with a limit of 0.
        XSync(display, False);
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QThread::msleep(10);
    }
}

bool spinEventLoopUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        // The 20 ms are an upper bound: the call returns at once when nothing is pending, so this
        // loop polls rather than sleeps.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void requestWindowClose(Display *display, unsigned long window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events that client selected. Whether the window closes is up to that
    // client.
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

QString testWindowManager() {
    const QString name = qEnvironmentVariable("SORVEL_TEST_WM");
    return name.isEmpty() ? QStringLiteral("openbox") : name;
}

bool isOnScreen(Display *display, unsigned long window) {
    XWindowAttributes attributes{};
    // IsViewable asks that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame counts as off the screen.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    bool iconic = false;
    // The length is in 32-bit units: WM_STATE holds the state and the icon window. A window
    // without the property counts as not iconic.
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining, &data) ==
            Success &&
        data) {
        iconic = format == 32 && count >= 1 && reinterpret_cast<const long *>(data)[0] == IconicState;
        XFree(data);
    }
    return !iconic;
}

bool windowManagerMinimizes() {
    return testWindowManager() != u"i3";
}

bool windowManagerSeesEveryMonitor() {
    return testWindowManager() != u"xfwm4";
}

bool floatOnTilingDesktop(Display *display, unsigned long window, const QRect &geometry) {
    if (testWindowManager() != u"i3") {
        return true;
    }
    QProcess i3;
    i3.start(QStringLiteral("i3-msg"), {QStringLiteral("[id=%1] floating enable").arg(window)});
    if (!i3.waitForFinished(10000) || i3.exitCode() != 0) {
        return false;
    }
    // The window manager intercepts this request for a window it manages, so the new place may
    // come later or differ; hence the wait below.
    XMoveResizeWindow(display, window, geometry.x(), geometry.y(), static_cast<unsigned>(geometry.width()),
                      static_cast<unsigned>(geometry.height()));
    return waitForDesktop(display, [&] {
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        Window child = 0;
        // The attributes give a position relative to the parent, which may be a frame, so the
        // origin is translated to root coordinates before the comparison.
        return XGetWindowAttributes(display, window, &attributes) &&
               XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) &&
               QRect(x, y, attributes.width, attributes.height) == geometry;
    });
}

// A client message of format 32 has room for five values, so data must hold no more than that;
// values left out stay 0.
void askWindowManager(Display *display, unsigned long window, const char *message, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    int index = 0;
    for (const long value : data) {
        event.xclient.data.l[index++] = value;
    }
    // The window manager is the client that selects SubstructureRedirectMask on the root, so this
    // mask takes the message to it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

bool clientListContains(Display *display, unsigned long window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    // Reads at most 4096 entries. A root without the property still gives Success, but with null
    // data, which is why both are checked.
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) != Success ||
        !data) {
        return false;
    }
    const auto *windows = reinterpret_cast<const Window *>(data);
    bool found = false;
    for (unsigned long i = 0; i < count; ++i) {
        found = found || windows[i] == window;
    }
    XFree(data);
    return found;
}

// Without a display the window stays None, so id() is 0 and callers can tell that nothing was
// created.
X11TestWindow::X11TestWindow(const QRect &geometry, const QByteArray &instanceName, const QByteArray &className,
                             const QString &title, qint64 processId)
    : m_display(XOpenDisplay(nullptr)), m_window(None) {
    if (!m_display) {
        return;
    }
    const int screen = DefaultScreen(m_display);
    m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), geometry.x(), geometry.y(),
                                   static_cast<unsigned>(geometry.width()), static_cast<unsigned>(geometry.height()), 0,
                                   BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XSizeHints hints{};
    // The US flags say that the user chose this place and size, which window managers tend to
    // respect instead of placing the window themselves.
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = geometry.x();
    hints.y = geometry.y();
    hints.width = geometry.width();
    hints.height = geometry.height();
    XSetWMNormalHints(m_display, m_window, &hints);

    if (!instanceName.isEmpty() || !className.isEmpty()) {
        // XClassHint wants writable strings; the copies provide them without touching the caller's
        // arrays.
        QByteArray instance = instanceName;
        QByteArray klass = className;
        XClassHint classHint{instance.data(), klass.data()};
        XSetClassHint(m_display, m_window, &classHint);
    }

    const QByteArray utf8Title = title.toUtf8();
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8Title.constData()), static_cast<int>(utf8Title.size()));
    if (processId > 0) {
        const unsigned long pid = static_cast<unsigned long>(processId);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    }
    XSelectInput(m_display, m_window, StructureNotifyMask | PropertyChangeMask);
}

X11TestWindow::~X11TestWindow() {
    if (m_display) {
        if (m_window != None) {
            XDestroyWindow(m_display, m_window);
        }
        XCloseDisplay(m_display);
    }
}

bool X11TestWindow::showAndWaitUntilManaged() {
    if (!m_display) {
        return false;
    }
    XMapRaised(m_display, m_window);
    // Listed is not enough: the window manager lists a client before it has reparented and mapped it, and focusing
    // or pointing at a window that is not viewable yet fails.
    return waitForDesktop(m_display, [this] {
        XWindowAttributes attributes{};
        return clientListContains(m_display, m_window) && XGetWindowAttributes(m_display, m_window, &attributes) &&
               attributes.map_state == IsViewable;
    });
}

bool X11TestWindow::minimizeAndWait() {
    // This sends the window manager a request and does not wait for the outcome. Where windows are
    // not minimised, the wait below runs to its limit and the answer is false.
    XIconifyWindow(m_display, m_window, DefaultScreen(m_display));
    return waitForDesktop(m_display, [this] { return !isOnScreen(m_display, m_window); });
}

PrimaryMonitorOnTheRight::PrimaryMonitorOnTheRight(Display *display) : m_display(display) {
    const Window root = DefaultRootWindow(display);
    int count = 0;
    XRRMonitorInfo *infos = XRRGetMonitors(display, root, False, &count);
    if (!infos) {
        return;
    }
    if (count >= 2) {
        for (int i = 0; i < count; ++i) {
            Saved saved{infos[i].name,         QRect(infos[i].x, infos[i].y, infos[i].width, infos[i].height),
                        infos[i].mwidth,       infos[i].mheight,
                        infos[i].primary != 0, {}};
            // The output list belongs to infos, which is freed below, so its ids are copied.
            for (int o = 0; o < infos[i].noutput; ++o) {
                saved.outputs.push_back(infos[i].outputs[o]);
            }
            m_saved.push_back(saved);
        }
    }
    XRRFreeMonitors(infos);
    if (m_saved.empty()) {
        return;
    }
    // Compares left edges: of monitors at x 0 and x 960 the second wins. Of several with the same
    // left edge the first in the list is taken.
    const auto rightmost = std::max_element(m_saved.cbegin(), m_saved.cend(), [](const Saved &a, const Saved &b) {
        return a.geometry.x() < b.geometry.x();
    });
    m_primary = rightmost->geometry;
    // All monitors are declared again, not just the new primary, because the old one has to lose
    // its flag. Comparing addresses marks exactly one as primary, even if two have equal geometry.
    for (const auto &monitor : m_saved) {
        set(monitor, &monitor == &*rightmost);
    }
    XSync(display, False);
}

PrimaryMonitorOnTheRight::~PrimaryMonitorOnTheRight() {
    // Nothing was saved when there were fewer than two monitors, so this leaves such a server
    // alone. The display must still be open here.
    for (const auto &monitor : m_saved) {
        set(monitor, monitor.primary);
    }
    XSync(m_display, False);
}

// A monitor is replaced by deleting it and declaring it again: the server refuses to redeclare one in place.
void PrimaryMonitorOnTheRight::set(const Saved &monitor, bool primary) {
    const Window root = DefaultRootWindow(m_display);
    XRRDeleteMonitor(m_display, root, monitor.name);
    // Allocates the output array together with the structure and sets noutput, so only the ids
    // remain to be filled in.
    XRRMonitorInfo *info = XRRAllocateMonitor(m_display, static_cast<int>(monitor.outputs.size()));
    info->name = monitor.name;
    info->x = monitor.geometry.x();
    info->y = monitor.geometry.y();
    info->width = monitor.geometry.width();
    info->height = monitor.geometry.height();
    info->mwidth = monitor.mwidth;
    info->mheight = monitor.mheight;
    info->primary = primary ? True : False;
    for (std::size_t o = 0; o < monitor.outputs.size(); ++o) {
        info->outputs[o] = monitor.outputs[o];
    }
    XRRSetMonitor(m_display, root, info);
    XRRFreeMonitors(info);
}

} // namespace testing_support

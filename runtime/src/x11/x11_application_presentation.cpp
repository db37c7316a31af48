#include "runtime/x11/x11_application_presentation.h"

#include "x11_focus_request.h"

#include "x11support/atoms.h"
#include "x11support/ewmh.h"
#include "x11support/qt_display.h"
#include "x11support/window_properties.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

// Named before Xlib's headers, which define Expose as a macro.
namespace {
constexpr QEvent::Type exposeEvent = QEvent::Expose;
} // namespace

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace sorvel::runtime {

namespace {

bool isTopLevelAppWindow(const QWindow *window) {
    if (!window || window->parent() || !window->handle()) {
        return false;
    }
    const auto type = window->type();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The window manager owns _NET_WM_STATE of a managed window and changes it on request; before it manages the
// window it reads the property we set. Doing both covers a window that is being mapped right now.
void setSkipStates(Display *display, ::Window window, bool skip) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skipAtoms[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                              XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};

    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        if (format == 32) {
            const auto *existing = reinterpret_cast<const Atom *>(data);
            atoms.assign(existing, existing + count);
        }
        XFree(data);
    }
    for (const Atom atom : skipAtoms) {
        std::erase(atoms, atom);
        if (skip) {
            atoms.push_back(atom);
        }
    }
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(atoms.data()), static_cast<int>(atoms.size()));

    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = state;
    message.xclient.format = 32;
    message.xclient.data.l[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
    message.xclient.data.l[1] = static_cast<long>(skipAtoms[0]);
    message.xclient.data.l[2] = static_cast<long>(skipAtoms[1]);
    message.xclient.data.l[3] = 1; // a normal application asks
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);
}

// Whether the window manager names the window active (asked of the server, not Qt's idea of the focus, which
// follows only once Qt has read the focus change).
bool isActiveWindow(const QWindow &window) {
    Display *display = x11support::qtDisplay();
    if (!display || !isTopLevelAppWindow(&window)) {
        return false;
    }
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const auto active = x11support::Ewmh(display, DefaultRootWindow(display), properties).activeWindow();
    return active && *active == static_cast<x11support::WindowId>(window.winId());
}

// Source indications of a _NET_ACTIVE_WINDOW request.
constexpr long fromApplication = 1;
constexpr long fromPager = 2;

// What a pager or taskbar sends when the user picks a window (`fromPager`): the window manager raises it, shows it
// (from another desktop or minimized) and focuses it. An application asking for its own window (`fromApplication`)
// names the window that has the focus now, and the window manager weighs the time against the user's latest input.
void requestActiveWindow(Display *display, ::Window window, long source, unsigned long time = CurrentTime,
                         ::Window focused = None) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = source;
    message.xclient.data.l[1] = static_cast<long>(time);
    message.xclient.data.l[2] = static_cast<long>(focused);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);
}

} // namespace

X11ApplicationPresentation::X11ApplicationPresentation(std::function<bool()> mayLeaveTaskbar, QObject *parent)
    : QObject(parent), m_mayLeaveTaskbar(std::move(mayLeaveTaskbar)),
      m_focusRequest(std::make_unique<X11FocusRequest>([](QWindow &window, unsigned long serverTime) {
          Display *display = x11support::qtDisplay();
          if (!display) {
              return;
          }
          const QWindow *focused = QGuiApplication::focusWindow();
          requestActiveWindow(display, static_cast<::Window>(window.winId()), fromApplication, serverTime,
                              focused ? static_cast<::Window>(focused->winId()) : None);
      })) {
    if (auto *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

X11ApplicationPresentation::~X11ApplicationPresentation() {
    if (auto *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool X11ApplicationPresentation::hidesFromTaskbar() const {
    if (m_mayLeaveTaskbar && !m_mayLeaveTaskbar()) {
        return false;
    }
    return m_policy != ApplicationActivationPolicy::regular;
}

void X11ApplicationPresentation::setActivationPolicy(ApplicationActivationPolicy policy) {
    m_policy = policy;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        apply(window);
    }
}

void X11ApplicationPresentation::apply(QWindow *window) const {
    Display *display = x11support::qtDisplay();
    if (!display || !isTopLevelAppWindow(window)) {
        return;
    }
    setSkipStates(display, static_cast<::Window>(window->winId()), hidesFromTaskbar());
}

void X11ApplicationPresentation::activateAllWindows() {
    QWindow *front = nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (isTopLevelAppWindow(window) && window->isVisible()) {
            if (!front || window == QGuiApplication::focusWindow()) {
                front = window;
            }
        }
    }
    if (!front) {
        return;
    }
    // Only the front window is raised: xfwm4 hands the keyboard to a window its program raises, so raising the
    // others too would move the keyboard to whichever came last.
    if (isActiveWindow(*front)) {
        // The window manager has it active already. A request would only stand beside the one for the window a
        // command shows next, and xfwm4 may grant the first of two requests in a row when the second names the
        // window that has the keyboard.
        front->raise();
        return;
    }
    // One request, through the same path as bringToFront: Qt's own activation of a window not mapped yet is sent
    // once the window is mapped, and a second request beside it could take the focus back from a window the user
    // chose in between.
    bringToFront(*front);
}

void X11ApplicationPresentation::bringToFront(QWindow &window) {
    window.raise();
    Display *display = x11support::qtDisplay();
    if (!display || !isTopLevelAppWindow(&window)) {
        window.requestActivate();
        return;
    }
    // The window manager ignores a window it does not manage yet: one that is still being mapped is asked once it
    // is exposed.
    if (!window.isExposed()) {
        m_pendingFront = &window;
        return;
    }
    m_pendingFront = nullptr;
    requestActiveWindow(display, static_cast<::Window>(window.winId()), fromPager);
}

void X11ApplicationPresentation::returnFocus(QWindow &window) {
    Display *display = x11support::qtDisplay();
    if (!display || !isTopLevelAppWindow(&window) || !window.isExposed()) {
        window.requestActivate();
        return;
    }
    // When the closed window goes, the window manager gives the focus to a window of its own choice (openbox and
    // xfwm4 pass over windows out of the taskbar, and pick another application's), and it does so at the server's
    // time of that moment, later than the key or click that closed the window. A request carrying the time of that
    // input is older than the window manager's own change and loses: the server ignores a focus change older than
    // the last one. The request carries the server's time of now instead, learnt from a property change, and asks for
    // the keyboard anew when the window manager's own choice overtook the request.
    m_focusRequest->request(window);
}

bool X11ApplicationPresentation::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == exposeEvent && m_pendingFront && watched == m_pendingFront.data()) {
        QWindow *window = m_pendingFront.data();
        if (window->isExposed()) {
            m_pendingFront = nullptr;
            if (Display *display = x11support::qtDisplay()) {
                requestActiveWindow(display, static_cast<::Window>(window->winId()), fromPager);
            }
        }
    }
    // A window created while the program hides from the taskbar gets the state before it is first mapped.
    if (event->type() == QEvent::PlatformSurface && hidesFromTaskbar()) {
        auto *surfaceEvent = static_cast<QPlatformSurfaceEvent *>(event);
        if (surfaceEvent->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QWindow *>(watched)) {
                apply(window);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sorvel::runtime

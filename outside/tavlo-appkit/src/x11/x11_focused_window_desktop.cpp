#include "tavlo/x11/x11_focused_window_desktop.h"

#include "tavlo/desktop_coordinate_space.h"

#include "x11_placement_watch.h"

#include <QGuiApplication>
#include <QWindow>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/desktop_scales.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/monitors.h"
#include "x11support/window_properties.h"
#include "x11support/work_areas.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace tavlo {

namespace {

constexpr long sourcePager = 2;
constexpr long removeState = 0;

void sendToRoot(Display *display, Window root, Window window, Atom type, const std::array<long, 5> &data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int index = 0; index < 5; ++index) {
        event.xclient.data.l[index] = data[index];
    }
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// One of this program's own windows: never the window a gesture is meant for.
bool isOwnWindow(unsigned long id) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return false;
    }
    const auto windows = QGuiApplication::allWindows();
    // Only windows that exist on the server already: asking any other for its id would create it.
    return std::any_of(windows.cbegin(), windows.cend(),
                       [id](const QWindow *window) { return window->handle() && window->winId() == id; });
}

constexpr foundation::Duration restoredFrameDelay = std::chrono::milliseconds(150);

// Static gravity: the position is that of the client area itself, so the frame's top-left corner ends up at the
// target once the decorations are added around it.
void moveResize(Display *display, Window root, x11support::Atoms &atoms, x11support::WindowProperties &properties,
                Window window, const QRect &target) {
    const auto extents = properties.frameExtents(window);
    const long left = extents[0];
    const long right = extents[1];
    const long top = extents[2];
    const long bottom = extents[3];
    const long flags = StaticGravity | (0xF << 8) | (sourcePager << 12);
    sendToRoot(display, root, window, atoms["_NET_MOVERESIZE_WINDOW"],
               {flags, target.x() + left, target.y() + top, std::max(1L, target.width() - left - right),
                std::max(1L, target.height() - top - bottom)});
}

} // namespace

void X11FocusedWindowDesktop::requireConnection() const {
    if (!m_connection || m_connection->isBroken()) {
        throw WindowFocusedFrameError(WindowFocusedFrameError::Kind::accessDenied);
    }
}

std::optional<FocusedWindow> X11FocusedWindowDesktop::focusedWindow() {
    requireConnection();
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    x11support::Ewmh ewmh(display, root, properties);
    const auto active = ewmh.activeWindow();
    if (!active) {
        return std::nullopt;
    }
    const auto types = properties.windowTypes(*active);
    if (types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")) ||
        types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DOCK"))) {
        return std::nullopt;
    }
    // Some window managers leave _NET_ACTIVE_WINDOW naming a window after it was hidden (the program's own main
    // window, closed to the tray, on fluxbox): a window off screen is no focused window, and the program never
    // places a window of its own in place of the one the user pointed at.
    if (!ewmh.isViewable(*active) || isOwnWindow(*active)) {
        return std::nullopt;
    }
    const auto frame = properties.frameInRoot(*active);
    if (!frame) {
        return std::nullopt;
    }
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, root));
    FocusedWindow window{*active, space.placementFromRoot(*frame), std::nullopt};
    if (const auto steps = properties.sizeSteps(*active)) {
        const auto [left, right, top, bottom] = properties.frameExtents(*active);
        window.sizeSteps = WindowSizeSteps{Size{double(steps->base.width()), double(steps->base.height())},
                                           Size{double(steps->increment.width()), double(steps->increment.height())},
                                           Size{double(left + right), double(top + bottom)}};
    }
    return window;
}

QList<WindowScreen> X11FocusedWindowDesktop::screens() {
    requireConnection();
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const auto monitors = x11support::monitors(display, root);
    const auto workAreas = x11support::readMonitorWorkAreas(display, root, properties, monitors);
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, root));
    const bool anyPrimary = std::any_of(monitors.cbegin(), monitors.cend(), [](const auto &m) { return m.isPrimary; });

    QList<WindowScreen> screens;
    for (qsizetype index = 0; index < monitors.size(); ++index) {
        const auto &monitor = monitors.at(index);
        const QRect visible = workAreas.value(index, monitor.geometry);
        screens.append({displayIdentifierForMonitorName(monitor.name), space.placementFromRoot(monitor.geometry),
                        space.placementFromRoot(visible), anyPrimary ? monitor.isPrimary : index == 0});
    }
    return screens;
}

double X11FocusedWindowDesktop::pointScale(const WindowScreen &screen) {
    requireConnection();
    Display *display = m_connection->display();
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, m_connection->rootWindow()));
    return x11support::DesktopScales::live(display).ratioAtDevice(
        QRectF(space.rootFromPlacement(screen.frame)).center());
}

void X11FocusedWindowDesktop::setFrame(const FocusedWindow &window, const Rect &frame, PlacementAnswer answered) {
    requireConnection();
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, root));
    const QRect target = space.rootFromPlacement(frame);
    const QRect before = properties.frameInRoot(window.id).value_or(QRect());
    // Listening before anything is sent, so that no answer of the window manager can come first.
    auto watch = X11PlacementWatch::begin(QByteArray(DisplayString(display)), window.id, m_scheduler);

    x11support::ErrorTrap trap(display);
    // A maximized or full-screen window ignores new geometry until that state is gone.
    bool restored = false;
    if (properties.hasState(window.id, "_NET_WM_STATE_MAXIMIZED_VERT") ||
        properties.hasState(window.id, "_NET_WM_STATE_MAXIMIZED_HORZ")) {
        sendToRoot(display, root, window.id, atoms["_NET_WM_STATE"],
                   {removeState, static_cast<long>(atoms["_NET_WM_STATE_MAXIMIZED_VERT"]),
                    static_cast<long>(atoms["_NET_WM_STATE_MAXIMIZED_HORZ"]), sourcePager, 0});
        restored = true;
    }
    if (properties.hasState(window.id, "_NET_WM_STATE_FULLSCREEN")) {
        sendToRoot(display, root, window.id, atoms["_NET_WM_STATE"],
                   {removeState, static_cast<long>(atoms["_NET_WM_STATE_FULLSCREEN"]), 0, sourcePager, 0});
        restored = true;
    }
    moveResize(display, root, atoms, properties, window.id, target);
    if (trap.sync()) {
        throw WindowFocusedFrameError(WindowFocusedFrameError::Kind::requestFailed);
    }
    if (restored) {
        // The decorations of the restored window have their own size, which the frame extents show only once the
        // window manager has handled the request; the frame is sent again then.
        auto again = m_scheduler.schedule(restoredFrameDelay, [connection = m_connection, id = window.id, target] {
            if (connection->isBroken()) {
                return;
            }
            Display *display = connection->display();
            x11support::Atoms atoms(display);
            x11support::WindowProperties properties(display, atoms);
            x11support::ErrorTrap trap(display);
            moveResize(display, connection->rootWindow(), atoms, properties, id, target);
            trap.sync();
        });
        again.detach();
    }
    if (!watch) {
        // Nothing can follow the window: the request went out, and that is all that can be said.
        answered(std::nullopt);
        return;
    }
    watch->awaitAnswer(before, target, std::move(answered));
}

} // namespace tavlo

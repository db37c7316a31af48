#include "tavlo/x11/x11_focused_window_desktop.h"

#include "tavlo/desktop_coordinate_space.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/desktop_scales.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/monitors.h"
#include "x11support/window_properties.h"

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
    const auto frame = properties.frameInRoot(*active);
    if (!frame) {
        return std::nullopt;
    }
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, root));
    return FocusedWindow{*active, space.placementFromRoot(*frame)};
}

QList<WindowScreen> X11FocusedWindowDesktop::screens() {
    requireConnection();
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    x11support::Ewmh ewmh(display, root, properties);
    const auto workArea = ewmh.workArea();
    const auto monitors = x11support::monitors(display, root);
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, root));
    const bool anyPrimary = std::any_of(monitors.cbegin(), monitors.cend(), [](const auto &m) { return m.isPrimary; });

    QList<WindowScreen> screens;
    for (qsizetype index = 0; index < monitors.size(); ++index) {
        const auto &monitor = monitors.at(index);
        QRect visible = monitor.geometry;
        if (workArea && workArea->intersects(monitor.geometry)) {
            visible = workArea->intersected(monitor.geometry);
        }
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

void X11FocusedWindowDesktop::setFrame(const FocusedWindow &window, const Rect &frame) {
    requireConnection();
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    const DesktopCoordinateSpace space(x11support::mainMonitorGeometry(display, root));
    const QRect target = space.rootFromPlacement(frame);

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
    if (restored && m_scheduler) {
        // The decorations of the restored window have their own size, which the frame extents show only once the
        // window manager has handled the request; the frame is sent again then.
        auto again = m_scheduler->schedule(restoredFrameDelay, [connection = m_connection, id = window.id, target] {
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
}

} // namespace tavlo

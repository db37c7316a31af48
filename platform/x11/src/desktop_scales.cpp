/*
 * Converts points and rectangles between device pixels and Qt's logical units on a desktop whose
 * screens may have different ratios. A screen keeps its device top-left corner in both systems and
 * only its size is divided by the ratio, so logical screens need not touch where the device ones
 * do. ScreenScale converts within one screen; DesktopScales picks the screen for a point, the
 * nearest if none contains it, and lets that one convert. With no screens, points pass through
 * unchanged.
 */
#include "x11support/desktop_scales.h"

#include "x11support/monitors.h"
#include "x11support/qt_display.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xlib.h>

namespace x11support {

namespace {

// How far a point lies outside a rectangle, squared; 0 inside. Edges are real-valued: a rectangle of whole pixels
// covers [left, left + width).
qreal squaredDistance(const QRectF &rect, const QPointF &point) {
    const qreal dx = point.x() < rect.left()     ? rect.left() - point.x()
                     : point.x() >= rect.right() ? point.x() - rect.right()
                                                 : 0;
    const qreal dy = point.y() < rect.top()       ? rect.top() - point.y()
                     : point.y() >= rect.bottom() ? point.y() - rect.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

bool containsPoint(const QRectF &rect, const QPointF &point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

// Containment goes first because squaredDistance is also 0 on the right and bottom edges: with
// screens covering 0 to 1920 and 1920 to 3840, x = 1920 would otherwise go to the first. On equal
// distances the earlier screen wins; an empty list gives nullopt.
template <typename Area>
std::optional<ScreenScale> nearestScreen(const QList<ScreenScale> &screens, const QPointF &point, Area area) {
    for (const ScreenScale &screen : screens) {
        if (containsPoint(area(screen), point)) {
            return screen;
        }
    }
    std::optional<ScreenScale> best;
    qreal bestDistance = std::numeric_limits<qreal>::infinity();
    for (const ScreenScale &screen : screens) {
        const qreal distance = squaredDistance(area(screen), point);
        if (distance < bestDistance) {
            best = screen;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

// Halves go up on both sides of zero (-1.5 becomes -1, where std::lround gives -2), so moving by
// whole pixels does not change how an edge rounds.
int nearestDevicePixel(qreal devicePosition) {
    return static_cast<int>(std::floor(devicePosition + 0.5));
}

// A ratio that is zero, negative, infinite or NaN becomes 1, so the methods below can divide by
// m_ratio unchecked.
ScreenScale::ScreenScale(const QRect &device, qreal ratio)
    : m_device(device), m_ratio(ratio > 0 && std::isfinite(ratio) ? ratio : 1) {}

ScreenScale ScreenScale::fromLogical(const QRect &logical, qreal ratio) {
    // The size is multiplied before the constructor could replace a bad ratio, so the same check
    // is needed here.
    const qreal valid = ratio > 0 && std::isfinite(ratio) ? ratio : 1;
    return ScreenScale(QRect(logical.topLeft(), QSize(nearestDevicePixel(logical.width() * valid),
                                                      nearestDevicePixel(logical.height() * valid))),
                       valid);
}

// Rounding loses the exact size: 2560 pixels at ratio 1.5 give 1707, and fromLogical turns 1707
// back into 2561.
QRect ScreenScale::logical() const {
    return QRect(m_device.topLeft(), QSize(static_cast<int>(std::lround(m_device.width() / m_ratio)),
                                           static_cast<int>(std::lround(m_device.height() / m_ratio))));
}

// With the origin at 1920 and ratio 2, device x 2920 becomes 1920 + 1000 / 2 = 2420; toScreenLocal
// gives 500 for it.
QPointF ScreenScale::toLogical(const QPointF &devicePoint) const {
    const QPointF origin(m_device.topLeft());
    return origin + (devicePoint - origin) / m_ratio;
}

QPointF ScreenScale::toDevice(const QPointF &logicalPoint) const {
    const QPointF origin(m_device.topLeft());
    return origin + (logicalPoint - origin) * m_ratio;
}

QPointF ScreenScale::toScreenLocal(const QPointF &devicePoint) const {
    return (devicePoint - QPointF(m_device.topLeft())) / m_ratio;
}

QRect ScreenScale::toDevice(const QRectF &logicalRect) const {
    const QRectF normal = logicalRect.normalized();
    const QPointF topLeft = toDevice(normal.topLeft());
    const QPointF bottomRight = toDevice(normal.bottomRight());
    // Each edge is rounded by itself, not the width, so neighbours stay flush: at ratio 1.5 from
    // origin 0, logical 1 to 2 becomes 2 to 3, and 2 to 3 becomes 3 to 5.
    const int left = nearestDevicePixel(topLeft.x());
    const int top = nearestDevicePixel(topLeft.y());
    return QRect(left, top, nearestDevicePixel(bottomRight.x()) - left, nearestDevicePixel(bottomRight.y()) - top);
}

QRectF ScreenScale::toLogical(const QRectF &deviceRect) const {
    const QRectF normal = deviceRect.normalized();
    return QRectF(toLogical(normal.topLeft()), toLogical(normal.bottomRight()));
}

bool ScreenScale::containsDevice(const QPointF &devicePoint) const {
    return containsPoint(QRectF(m_device), devicePoint);
}

bool ScreenScale::containsLogical(const QPointF &logicalPoint) const {
    // The unrounded size keeps this in step with containsDevice; the edges of logical() can differ
    // by a fraction of a unit.
    return containsPoint(QRectF(m_device.topLeft(), QSizeF(m_device.size()) / m_ratio), logicalPoint);
}

DesktopScales::DesktopScales(QList<ScreenScale> screens) : m_screens(std::move(screens)) {}

DesktopScales DesktopScales::live(Display *display) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return {};
    }
    if (!display) {
        display = qtDisplay();
    }
    const QList<Monitor> known = display ? monitors(display, DefaultRootWindow(display)) : QList<Monitor>();
    QList<ScreenScale> screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        ScreenScale scale = ScreenScale::fromLogical(logical, ratio);
        // Qt keeps each screen's device origin, so the server's monitor is the one that starts there.
        for (const Monitor &monitor : known) {
            if (monitor.geometry.topLeft() == logical.topLeft()) {
                // The server's size is exact, while the one fromLogical derives from rounded units
                // can be a pixel off.
                scale = ScreenScale(monitor.geometry, ratio);
                break;
            }
        }
        screens.append(scale);
    }
    return DesktopScales(std::move(screens));
}

DesktopScales DesktopScales::qtScreens() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return {};
    }
    QList<ScreenScale> screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        screens.append(ScreenScale::fromLogical(screen->geometry(), screen->devicePixelRatio()));
    }
    return DesktopScales(std::move(screens));
}

std::optional<ScreenScale> DesktopScales::screenStartingAt(const QPoint &corner) const {
    for (const ScreenScale &screen : m_screens) {
        if (screen.device().topLeft() == corner) {
            return screen;
        }
    }
    return std::nullopt;
}

std::optional<ScreenScale> DesktopScales::screenAtDevice(const QPointF &devicePoint) const {
    return nearestScreen(m_screens, devicePoint, [](const ScreenScale &screen) { return QRectF(screen.device()); });
}

// A point in a gap between logical screens still finds one: at ratio 2 a 3840-wide screen at 0
// ends at 1920, though its neighbour starts at 3840.
std::optional<ScreenScale> DesktopScales::screenAtLogical(const QPointF &logicalPoint) const {
    return nearestScreen(m_screens, logicalPoint, [](const ScreenScale &screen) {
        return QRectF(QPointF(screen.device().topLeft()), QSizeF(screen.device().size()) / screen.ratio());
    });
}

qreal DesktopScales::ratioAtDevice(const QPointF &devicePoint) const {
    const auto screen = screenAtDevice(devicePoint);
    return screen ? screen->ratio() : 1;
}

QPointF DesktopScales::toLogical(const QPointF &devicePoint) const {
    const auto screen = screenAtDevice(devicePoint);
    return screen ? screen->toLogical(devicePoint) : devicePoint;
}

QPointF DesktopScales::toDevice(const QPointF &logicalPoint) const {
    const auto screen = screenAtLogical(logicalPoint);
    return screen ? screen->toDevice(logicalPoint) : logicalPoint;
}

QRect DesktopScales::deviceBounds() const {
    QRect bounds;
    for (const ScreenScale &screen : m_screens) {
        // Uniting with a null rectangle returns the other one, so the first screen sets the bounds
        // and (0, 0) is not pulled in.
        bounds = bounds.united(screen.device());
    }
    return bounds;
}

} // namespace x11support

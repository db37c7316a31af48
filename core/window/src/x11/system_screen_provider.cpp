#include "tavlo/x11/system_screen_provider.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tavlo {

namespace {

// Qt keeps a screen's origin in device pixels and scales everything relative to it; undo that to get root
// coordinates.
QRect nativeRect(const QRect &logical, const QPoint &screenOrigin, qreal ratio) {
    const auto scaled = [&](QPoint p) {
        return screenOrigin + QPoint(static_cast<int>(std::lround((p.x() - screenOrigin.x()) * ratio)),
                                     static_cast<int>(std::lround((p.y() - screenOrigin.y()) * ratio)));
    };
    const QPoint topLeft = scaled(logical.topLeft());
    const QPoint bottomRight = scaled(logical.topLeft() + QPoint(logical.width(), logical.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QRect rootGeometry(const QScreen &screen) {
    return nativeRect(screen.geometry(), screen.geometry().topLeft(), screen.devicePixelRatio());
}

QRect rootAvailableGeometry(const QScreen &screen) {
    return nativeRect(screen.availableGeometry(), screen.geometry().topLeft(), screen.devicePixelRatio());
}

bool guiAvailable() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

DesktopCoordinateSpace SystemScreenProvider::coordinateSpace() {
    if (!guiAvailable() || !QGuiApplication::primaryScreen()) {
        return DesktopCoordinateSpace();
    }
    return DesktopCoordinateSpace(rootGeometry(*QGuiApplication::primaryScreen()));
}

QList<WindowScreen> SystemScreenProvider::screens() const {
    QList<WindowScreen> result;
    if (!guiAvailable()) {
        return result;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    const DesktopCoordinateSpace space = coordinateSpace();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect frame = rootGeometry(*screen);
        const QRect visible = rootAvailableGeometry(*screen);
        WindowScreen value;
        value.displayIdentifier = displayIdentifierForMonitorName(screen->name());
        value.isMain = screen == primary;
        if (m_space == WindowScreenSpace::placement) {
            value.frame = space.placementFromRoot(frame);
            value.visibleFrame = space.placementFromRoot(visible);
        } else {
            value.frame = space.windowListFromRoot(frame);
            value.visibleFrame = space.windowListFromRoot(visible);
        }
        result.append(value);
    }
    return result;
}

} // namespace tavlo

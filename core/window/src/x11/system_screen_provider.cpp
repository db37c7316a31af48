#include "tavlo/x11/system_screen_provider.h"

#include <QGuiApplication>
#include <QScreen>

#include "x11support/desktop_scales.h"

namespace tavlo {

namespace {

x11support::ScreenScale screenScaleOf(const QScreen &screen) {
    return x11support::ScreenScale::fromLogical(screen.geometry(), screen.devicePixelRatio());
}

QRect rootGeometry(const QScreen &screen) {
    return screenScaleOf(screen).device();
}

QRect rootAvailableGeometry(const QScreen &screen) {
    return screenScaleOf(screen).toDevice(QRectF(screen.availableGeometry()));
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

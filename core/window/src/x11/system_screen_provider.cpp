/*
 * Reports Qt's screens as WindowScreen values in device pixels. Each screen goes from Qt's logical
 * geometry to its device rectangle and then into placement or window-list coordinates, as m_space
 * says. One coordinate space, built from the primary screen, serves all screens, so their
 * positions relative to each other hold.
 */
#include "tavlo/x11/system_screen_provider.h"

#include <QGuiApplication>
#include <QScreen>

#include "x11support/desktop_scales.h"

namespace tavlo {

namespace {

// The server's own rectangle of the screen where it is known: Qt's logical size scaled back can be a pixel off.
x11support::ScreenScale screenScaleOf(const QScreen &screen, const x11support::DesktopScales &scales) {
    // The lookup goes by the logical top-left corner; the scale computed from Qt's values steps in
    // when no known screen starts there.
    return scales.screenStartingAt(screen.geometry().topLeft())
        .value_or(x11support::ScreenScale::fromLogical(screen.geometry(), screen.devicePixelRatio()));
}

QRect rootAvailableGeometry(const QScreen &screen, const x11support::ScreenScale &scale) {
    // Scaling can round past the edge, so the intersection keeps the visible area within the
    // screen's frame.
    return scale.toDevice(QRectF(screen.availableGeometry())).intersected(scale.device());
}

bool guiAvailable() {
    // The cast also gives null when no application object exists or when it is a plain
    // QCoreApplication, neither of which can list screens.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

DesktopCoordinateSpace SystemScreenProvider::coordinateSpace() {
    if (!guiAvailable() || !QGuiApplication::primaryScreen()) {
        return DesktopCoordinateSpace();
    }
    return DesktopCoordinateSpace(
        screenScaleOf(*QGuiApplication::primaryScreen(), x11support::DesktopScales::live()).device());
}

QList<WindowScreen> SystemScreenProvider::screens() const {
    QList<WindowScreen> result;
    if (!guiAvailable()) {
        return result;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    const DesktopCoordinateSpace space = coordinateSpace();
    const auto scales = x11support::DesktopScales::live();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const x11support::ScreenScale scale = screenScaleOf(*screen, scales);
        const QRect frame = scale.device();
        const QRect visible = rootAvailableGeometry(*screen, scale);
        WindowScreen value;
        value.displayIdentifier = displayIdentifierForMonitorName(screen->name());
        // Without a primary screen none is marked main, and selectScreen then falls back to the
        // first in its list.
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

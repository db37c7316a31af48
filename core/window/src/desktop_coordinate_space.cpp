#include "tavlo/desktop_coordinate_space.h"

#include <cmath>

namespace tavlo {

namespace {
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}
} // namespace

Rect DesktopCoordinateSpace::windowListFromRoot(const QRect &root) const {
    return Rect(root.x() - m_main.x(), root.y() - m_main.y(), root.width(), root.height());
}

Point DesktopCoordinateSpace::windowListFromRoot(const QPoint &root) const {
    return {static_cast<double>(root.x() - m_main.x()), static_cast<double>(root.y() - m_main.y())};
}

Rect DesktopCoordinateSpace::rootFromWindowList(const Rect &windowList) const {
    const Rect s = windowList.standardized();
    return Rect(s.origin.x + m_main.x(), s.origin.y + m_main.y(), s.size.width, s.size.height);
}

QPoint DesktopCoordinateSpace::rootFromWindowList(Point windowList) const {
    return QPoint(rounded(windowList.x) + m_main.x(), rounded(windowList.y) + m_main.y());
}

Rect DesktopCoordinateSpace::placementFromWindowList(const Rect &windowList) const {
    const Rect s = windowList.standardized();
    return Rect(s.origin.x, m_main.height() - s.origin.y - s.size.height, s.size.width, s.size.height);
}

// The flip is its own inverse: y' = H - y - h.
Rect DesktopCoordinateSpace::windowListFromPlacement(const Rect &placement) const {
    return placementFromWindowList(placement);
}

Rect DesktopCoordinateSpace::placementFromRoot(const QRect &root) const {
    return placementFromWindowList(windowListFromRoot(root));
}

QRect DesktopCoordinateSpace::rootRectFromWindowList(const Rect &windowList) const {
    const Rect root = rootFromWindowList(windowList);
    const int left = rounded(root.minX());
    const int top = rounded(root.minY());
    return QRect(left, top, rounded(root.maxX()) - left, rounded(root.maxY()) - top);
}

QRect DesktopCoordinateSpace::rootFromPlacement(const Rect &placement) const {
    return rootRectFromWindowList(windowListFromPlacement(placement));
}

} // namespace tavlo

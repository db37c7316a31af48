/*
 * Converts rectangles and points between root pixels, the window list's space and the placement
 * space. Root and window-list coordinates have equal values, so those conversions only change the
 * type, normalise or round. Conversions to and from placement go through the window-list space,
 * and only that step uses m_main.
 */
#include "tavlo/desktop_coordinate_space.h"

#include <cmath>

namespace tavlo {

namespace {
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}
} // namespace

Rect DesktopCoordinateSpace::windowListFromRoot(const QRect &root) const {
    return Rect(root.x(), root.y(), root.width(), root.height());
}

Point DesktopCoordinateSpace::windowListFromRoot(const QPoint &root) const {
    return {static_cast<double>(root.x()), static_cast<double>(root.y())};
}

Rect DesktopCoordinateSpace::rootFromWindowList(const Rect &windowList) const {
    return windowList.standardized();
}

QPoint DesktopCoordinateSpace::rootFromWindowList(Point windowList) const {
    return QPoint(rounded(windowList.x), rounded(windowList.y));
}

// Measured from the main display's left edge and, upward, from its bottom edge.
Rect DesktopCoordinateSpace::placementFromWindowList(const Rect &windowList) const {
    const Rect s = windowList.standardized();
    // The bottom edge becomes the placement y: on a main display at (0, 0) and 1080 high, a window
    // at y 100 and 200 high gets 1080 - 100 - 200 = 780.
    return Rect(s.origin.x - m_main.x(), m_main.y() + m_main.height() - s.origin.y - s.size.height, s.size.width,
                s.size.height);
}

Rect DesktopCoordinateSpace::windowListFromPlacement(const Rect &placement) const {
    const Rect s = placement.standardized();
    return Rect(s.origin.x + m_main.x(), m_main.y() + m_main.height() - s.origin.y - s.size.height, s.size.width,
                s.size.height);
}

Rect DesktopCoordinateSpace::placementFromRoot(const QRect &root) const {
    return placementFromWindowList(windowListFromRoot(root));
}

QRect DesktopCoordinateSpace::rootRectFromWindowList(const Rect &windowList) const {
    const Rect root = rootFromWindowList(windowList);
    const int left = rounded(root.minX());
    const int top = rounded(root.minY());
    // Rounds edges, not sizes, so rectangles sharing an edge still share it afterwards: left 0.4
    // and width 10.2 give edges 0 and 11, hence width 11.
    return QRect(left, top, rounded(root.maxX()) - left, rounded(root.maxY()) - top);
}

QRect DesktopCoordinateSpace::rootFromPlacement(const Rect &placement) const {
    return rootRectFromWindowList(windowListFromPlacement(placement));
}

} // namespace tavlo

#pragma once

#include "tavlo/geometry.h"

#include <QPoint>
#include <QRect>

namespace tavlo {

// The one conversion between the X server's root coordinates and the library's two spaces:
// - the window-list space: the root's own, origin at the top-left corner of the desktop, y growing downward
//   (window bounds, pointer locations, the screens the rule engine compares them with). Events arrive in it and
//   window frames are read in it, so a point and a window are compared as they are, whichever monitor is primary;
// - the placement space: origin at the bottom-left corner of the main display, y growing upward (screen frames
//   handed to the placement geometry).
// Live code converts once, here, when it reads from or writes to the X server.
class DesktopCoordinateSpace {
public:
    // `mainDisplay` is the main display's rectangle in root coordinates.
    explicit DesktopCoordinateSpace(const QRect &mainDisplay = {}) : m_main(mainDisplay) {}

    const QRect &mainDisplay() const { return m_main; }

    Rect windowListFromRoot(const QRect &root) const;
    Point windowListFromRoot(const QPoint &root) const;
    Rect rootFromWindowList(const Rect &windowList) const;
    QPoint rootFromWindowList(Point windowList) const;

    Rect placementFromRoot(const QRect &root) const;
    Rect placementFromWindowList(const Rect &windowList) const;
    Rect windowListFromPlacement(const Rect &placement) const;
    // Rounded to whole pixels: the X server only takes integers.
    QRect rootFromPlacement(const Rect &placement) const;
    QRect rootRectFromWindowList(const Rect &windowList) const;

private:
    QRect m_main;
};

} // namespace tavlo

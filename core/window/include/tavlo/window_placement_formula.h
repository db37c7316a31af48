#pragma once

#include "tavlo/geometry.h"
#include "tavlo/window_placement.h"

namespace tavlo {

// The frame a placement gives a window inside a screen rectangle. The space has y growing upward: "top"
// placements take the larger y values and grid row 0 is the bottom row. Pure; nothing is rounded.
class WindowPlacementFormula {
public:
    // A negative or NaN inset counts as 0; the same inset is taken from all four sides. `custom` ignores both
    // the screen and the inset.
    Rect frame(const WindowPlacement &placement, const Rect &screen, double inset) const;
};

// Adjusts a proposed frame against a screen rectangle (same y-up space as the formula).
class WindowFrameSnapper {
public:
    // Moves the frame (never resizes it) so that edges within `threshold` of the screen's edges, inset by
    // `margin`, lie on them; left, right, bottom, top in that order, so right and top win on a narrow screen.
    Rect snappedFrame(const Rect &frame, const Rect &screen, double threshold, double margin) const;
    // Shrinks the frame to fit inside the screen inset by `margin` where it is larger, then moves it the least
    // distance that brings it inside.
    Rect clampedFrame(const Rect &frame, const Rect &screen, double margin) const;
};

} // namespace tavlo

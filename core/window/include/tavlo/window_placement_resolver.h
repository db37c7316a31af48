#pragma once

#include "tavlo/window_placement_formula.h"
#include "tavlo/window_screen_selection.h"

#include <QList>

#include <optional>

namespace tavlo {

// The whole computation a window placer makes before it moves a window, as pure functions: pick the screen, pick
// its full or visible frame, and compute the new frame. Every rectangle is in the placement space (y upward, see
// DesktopCoordinateSpace); screens are taken in display order (WindowScreenSelection::orderedScreens), so a
// screen index counts from the left.
namespace WindowPlacementResolver {

// The frame for a placement of the window now at `windowFrame` (read only for a `focused` screen reference). None
// only without screens.
std::optional<Rect> placedFrame(const WindowPlacement &placement, const WindowScreenRef &screen,
                                WindowScreenBounds bounds, double inset, const Rect &windowFrame,
                                const QList<WindowScreen> &screens);

// The frame after moving the window to the next or previous screen (from the one holding its centre, else the
// first), keeping its size (shrunk to fit) and either its relative position or centred. None without screens.
std::optional<Rect> movedFrame(WindowScreenCycle direction, bool keepRelativePosition, WindowScreenBounds bounds,
                               const Rect &windowFrame, const QList<WindowScreen> &screens);

const Rect &area(const WindowScreen &screen, WindowScreenBounds bounds);

} // namespace WindowPlacementResolver
} // namespace tavlo

/*
 * Finds the screen a window should use and derives its new frame there, either from a placement or
 * by moving the window to a neighbouring screen. Both functions put the screens in order first and
 * return no frame when there is no screen to use.
 */
#include "tavlo/window_placement_resolver.h"

namespace tavlo::WindowPlacementResolver {

// Returns a reference into the given screen, so that screen must outlive the result.
const Rect &area(const WindowScreen &screen, WindowScreenBounds bounds) {
    return bounds == WindowScreenBounds::full ? screen.frame : screen.visibleFrame;
}

std::optional<Rect> placedFrame(const WindowPlacement &placement, const WindowScreenRef &screen,
                                WindowScreenBounds bounds, double inset, const Rect &windowFrame,
                                const QList<WindowScreen> &screens) {
    const auto chosen =
        WindowScreenSelection::selectScreen(screen, windowFrame, WindowScreenSelection::orderedScreens(screens));
    if (!chosen) {
        return std::nullopt;
    }
    return WindowPlacementFormula().frame(placement, area(*chosen, bounds), inset);
}

std::optional<Rect> movedFrame(WindowScreenCycle direction, bool keepRelativePosition, WindowScreenBounds bounds,
                               const Rect &windowFrame, const QList<WindowScreen> &screens) {
    const QList<WindowScreen> ordered = WindowScreenSelection::orderedScreens(screens);
    if (ordered.isEmpty()) {
        return std::nullopt;
    }
    // A window whose center lies on no screen is treated as being on the first ordered one. The
    // emptiness check above makes index 0 valid, and both indexes must refer to this same ordered
    // list.
    const qsizetype current = WindowScreenSelection::screenIndex(windowFrame.center(), ordered).value_or(0);
    const qint64 next = WindowScreenSelection::nextIndex(current, direction, ordered.size());
    const Rect &source = area(ordered.at(current), bounds);
    const Rect &target = area(ordered.at(static_cast<qsizetype>(next)), bounds);
    return keepRelativePosition ? WindowScreenSelection::movePreservingRelativePosition(windowFrame, source, target)
                                : WindowScreenSelection::moveCenterPreservingSize(windowFrame, target);
}

} // namespace tavlo::WindowPlacementResolver

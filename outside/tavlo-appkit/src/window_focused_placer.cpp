#include "tavlo/window_focused_placer.h"

#include "tavlo/window_placement_formula.h"
#include "tavlo/window_screen_selection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavlo {

namespace {

QString describe(WindowFocusedFrameError::Kind kind) {
    switch (kind) {
    case WindowFocusedFrameError::Kind::accessDenied:
        return QStringLiteral("The display server cannot be reached");
    case WindowFocusedFrameError::Kind::noFocusedApplication:
        return QStringLiteral("No application has the focus");
    case WindowFocusedFrameError::Kind::noFocusedWindow:
        return QStringLiteral("No window has the focus");
    case WindowFocusedFrameError::Kind::noScreens:
        return QStringLiteral("No screen is available");
    case WindowFocusedFrameError::Kind::requestFailed:
        return QStringLiteral("The window manager did not take the new frame");
    case WindowFocusedFrameError::Kind::refused:
        return QStringLiteral("The window manager kept the window where it was (a tiled window is placed by the "
                              "window manager itself)");
    }
    return {};
}

Rect areaOf(const WindowScreen &screen, WindowScreenBounds bounds) {
    return bounds == WindowScreenBounds::full ? screen.frame : screen.visibleFrame;
}

// Custom frames come from stored and imported gestures as they were written, and may lie anywhere. A frame whose
// middle is on no screen is fitted into `area`, so the window never ends up where nobody can reach it; one that
// only reaches across to another screen, or past an edge, is left as it was asked for.
Rect keptOnScreen(const Rect &frame, const Rect &area, const QList<WindowScreen> &screens) {
    const Rect placed = frame.standardized();
    for (const auto &screen : screens) {
        if (screen.frame.contains(placed.center())) {
            return placed;
        }
    }
    const double width = std::min(placed.width(), area.width());
    const double height = std::min(placed.height(), area.height());
    const double x = std::clamp(placed.minX(), area.minX(), area.maxX() - width);
    const double y = std::clamp(placed.minY(), area.minY(), area.maxY() - height);
    return Rect(x, y, width, height);
}

bool isFinite(const Rect &frame) {
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && std::isfinite(frame.size.width) &&
           std::isfinite(frame.size.height);
}

// One direction of frameFittingSizeSteps: the start and length of the fitted frame on an axis where `start` and
// `end` are the frame's edges (whole pixels), `areaStart` and `areaEnd` the area's, and the preferred edge to keep
// is the start unless `preferEnd`.
std::pair<double, double> fittedAxis(double start, double end, double areaStart, double areaEnd, double base,
                                     double increment, double decorations, bool preferEnd) {
    const double length = end - start;
    const double client = length - decorations;
    if (increment <= 1 || client <= base) {
        return {start, length};
    }
    const double fitted = base + std::floor((client - base) / increment) * increment + decorations;
    const bool onStart = std::abs(start - areaStart) < 0.5;
    const bool onEnd = std::abs(end - areaEnd) < 0.5;
    const bool keepEnd = preferEnd ? !(onStart && !onEnd) : (onEnd && !onStart);
    return {keepEnd ? end - fitted : start, fitted};
}

} // namespace

Rect frameFittingSizeSteps(const Rect &frame, const Rect &area, const WindowSizeSteps &steps) {
    const Rect placed = frame.standardized();
    const double left = std::round(placed.minX());
    const double right = std::round(placed.maxX());
    const double bottom = std::round(placed.minY());
    const double top = std::round(placed.maxY());
    const auto [x, width] = fittedAxis(left, right, area.minX(), area.maxX(), steps.base.width, steps.increment.width,
                                       steps.decorations.width, false);
    // y grows upward: the top edge, where the title bar is, is the one kept by preference.
    const auto [y, height] = fittedAxis(bottom, top, area.minY(), area.maxY(), steps.base.height,
                                        steps.increment.height, steps.decorations.height, true);
    return Rect(x, y, width, height);
}

WindowFocusedFrameError::WindowFocusedFrameError(Kind kind)
    : m_kind(kind), m_description(describe(kind)), m_utf8(m_description.toUtf8()) {}

FocusedWindow WindowFocusedPlacer::requireFocusedWindow() {
    const auto window = m_desktop.focusedWindow();
    if (!window) {
        throw WindowFocusedFrameError(WindowFocusedFrameError::Kind::noFocusedWindow);
    }
    return *window;
}

QList<WindowScreen> WindowFocusedPlacer::requireScreens() {
    const auto screens = WindowScreenSelection::orderedScreens(m_desktop.screens());
    if (screens.isEmpty()) {
        throw WindowFocusedFrameError(WindowFocusedFrameError::Kind::noScreens);
    }
    return screens;
}

void WindowFocusedPlacer::apply(const WindowPlacement &placement, const WindowScreenRef &screen,
                                WindowScreenBounds bounds, double inset, PlacementAnswer answered) {
    const auto window = requireFocusedWindow();
    const auto screens = requireScreens();
    const auto chosen = WindowScreenSelection::selectScreen(screen, window.frame, screens);
    const Rect area = areaOf(*chosen, bounds);
    const double pixels = inset * m_desktop.pointScale(*chosen);
    const Rect frame = WindowPlacementFormula().frame(placement, area, pixels);
    if (frame.isNull() || !isFinite(frame) || !isFinite(area)) {
        throw WindowFocusedFrameError(WindowFocusedFrameError::Kind::requestFailed);
    }
    Rect placed = keptOnScreen(frame, area, screens);
    if (window.sizeSteps) {
        // The edges to keep are those of the area the placement was cut from, inset included.
        const double edge = pixels > 0 ? pixels : 0;
        placed = frameFittingSizeSteps(placed, area.insetBy(edge, edge), *window.sizeSteps);
    }
    m_desktop.setFrame(window, placed, std::move(answered));
}

void WindowFocusedPlacer::moveToScreen(WindowScreenCycle direction, bool keepRelativePosition,
                                       PlacementAnswer answered) {
    const auto window = requireFocusedWindow();
    const auto screens = requireScreens();
    const qint64 current = WindowScreenSelection::screenIndex(window.frame.center(), screens).value_or(0);
    const qint64 target = WindowScreenSelection::nextIndex(current, direction, screens.size());
    const Rect source = screens.at(current).visibleFrame;
    const Rect destination = screens.at(target).visibleFrame;
    const Rect frame = keepRelativePosition
                           ? WindowScreenSelection::movePreservingRelativePosition(window.frame, source, destination)
                           : WindowScreenSelection::moveCenterPreservingSize(window.frame, destination);
    m_desktop.setFrame(window, frame, std::move(answered));
}

} // namespace tavlo

#include "live_window_focused_placer.h"

#include "tavlo/window_focused_placer.h"
#include "tavlo/x11/x11_focused_window_desktop.h"

namespace ordane {

void LiveWindowFocusedPlacer::place(const WindowPlacementRequest &request) {
    tavlo::X11FocusedWindowDesktop desktop(m_connection, &m_scheduler);
    tavlo::WindowFocusedPlacer(desktop).apply(request.placement, request.screen, request.bounds, request.inset);
}

void LiveWindowFocusedPlacer::move(const WindowMoveRequest &request) {
    tavlo::X11FocusedWindowDesktop desktop(m_connection, &m_scheduler);
    tavlo::WindowFocusedPlacer(desktop).moveToScreen(request.direction, request.keepRelativePosition);
}

} // namespace ordane

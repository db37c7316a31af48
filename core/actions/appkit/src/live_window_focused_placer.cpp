/*
 * Both methods work alike: they build a short-lived X11 desktop and placer for the one request,
 * forward its fields, and turn a thrown frame error into a call of the request's own answer
 * callback.
 */
#include "live_window_focused_placer.h"

#include "tavlo/window_focused_placer.h"
#include "tavlo/x11/x11_focused_window_desktop.h"

namespace ordane {

void LiveWindowFocusedPlacer::place(const WindowPlacementRequest &request, Answer answer) {
    tavlo::X11FocusedWindowDesktop desktop(m_connection, m_scheduler);
    try {
        // The callback is passed on without being moved, so the handler below still has it to
        // call.
        tavlo::WindowFocusedPlacer(desktop).apply(request.placement, request.screen, request.bounds, request.inset,
                                                  answer);
    } catch (const tavlo::WindowFocusedFrameError &error) {
        answer(error);
    }
}

void LiveWindowFocusedPlacer::move(const WindowMoveRequest &request, Answer answer) {
    tavlo::X11FocusedWindowDesktop desktop(m_connection, m_scheduler);
    try {
        tavlo::WindowFocusedPlacer(desktop).moveToScreen(request.direction, request.keepRelativePosition, answer);
    } catch (const tavlo::WindowFocusedFrameError &error) {
        answer(error);
    }
}

} // namespace ordane

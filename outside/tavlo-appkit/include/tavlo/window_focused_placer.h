#pragma once

#include "tavlo/geometry.h"
#include "tavlo/window_focused_frame_error.h"
#include "tavlo/window_placement.h"
#include "tavlo/window_screen.h"

#include <QList>

#include <functional>
#include <optional>

namespace tavlo {

// The sizes a window takes when its program sizes it in steps, as a terminal does in character cells: the client
// area is base + n × increment in each direction, and the decorations add their own width and height around it.
struct WindowSizeSteps {
    Size base;
    Size increment{1, 1};
    Size decorations;

    friend bool operator==(const WindowSizeSteps &, const WindowSizeSteps &) = default;
};

// The focused window as the placer sees it: an id and its frame (decorations included) in the placement space,
// y growing upward from the bottom-left corner of the main display.
struct FocusedWindow {
    quint64 id = 0;
    Rect frame;
    // Set when the window sizes in steps larger than a pixel.
    std::optional<WindowSizeSteps> sizeSteps;
};

// What became of a new frame once the window manager has answered: nothing when the window took it, else why not.
using PlacementAnswer = std::function<void(std::optional<WindowFocusedFrameError>)>;

// The frame of whole pixels nearest to `frame` that a window with these steps can take inside `area`: the client
// size is rounded down to a step, so the frame never reaches past the area, and the frame keeps the edges it shares
// with the area. In each direction it keeps its left (top) edge, or its right (bottom) edge when only that one lies
// on the area's edge, as with the right or bottom half; what is left over, less than one step, stays free on the
// other side.
Rect frameFittingSizeSteps(const Rect &frame, const Rect &area, const WindowSizeSteps &steps);

// What the placer needs of the desktop, in the placement space. The live one (X11FocusedWindowDesktop) converts
// from and to root coordinates once, at the X11 boundary.
class FocusedWindowDesktop {
public:
    virtual ~FocusedWindowDesktop() = default;
    // None when nothing has the focus. Throws WindowFocusedFrameError(accessDenied) when the desktop cannot be
    // reached.
    virtual std::optional<FocusedWindow> focusedWindow() = 0;
    // The screens with their full and visible frames.
    virtual QList<WindowScreen> screens() = 0;
    // Gives the window this frame (decorations included). Throws WindowFocusedFrameError when the request cannot
    // be sent; otherwise `answered` is called exactly once, when the window manager has dealt with it: nothing
    // when the window took the frame, `refused` when the window manager kept it where it was.
    virtual void setFrame(const FocusedWindow &window, const Rect &frame, PlacementAnswer answered) = 0;
    // The placement space is in device pixels; a screen's ratio turns the points the user sets (the inset between
    // windows) into its pixels. 1 where the desktop does not scale.
    virtual double pointScale(const WindowScreen &) { return 1; }
};

// Applies a placement to the focused window, or moves it to the next or previous screen, using the placement
// geometry of TavloCore. Throws WindowFocusedFrameError when nothing could be asked of the window manager (no
// window, no screen, no display); otherwise `answered` tells what the window manager made of the request.
class WindowFocusedPlacer {
public:
    explicit WindowFocusedPlacer(FocusedWindowDesktop &desktop) : m_desktop(desktop) {}

    void apply(const WindowPlacement &placement, const WindowScreenRef &screen, WindowScreenBounds bounds, double inset,
               PlacementAnswer answered);
    void moveToScreen(WindowScreenCycle direction, bool keepRelativePosition, PlacementAnswer answered);

private:
    FocusedWindow requireFocusedWindow();
    QList<WindowScreen> requireScreens();

    FocusedWindowDesktop &m_desktop;
};

} // namespace tavlo

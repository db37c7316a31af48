#pragma once

#include "tavlo/geometry.h"
#include "tavlo/window_focused_frame_error.h"
#include "tavlo/window_placement.h"
#include "tavlo/window_screen.h"

#include <QList>

#include <optional>

namespace tavlo {

// The focused window as the placer sees it: an id and its frame (decorations included) in the placement space,
// y growing upward from the bottom-left corner of the main display.
struct FocusedWindow {
    quint64 id = 0;
    Rect frame;
};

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
    // Gives the window this frame (decorations included). Throws WindowFocusedFrameError on failure.
    virtual void setFrame(const FocusedWindow &window, const Rect &frame) = 0;
    // The placement space is in device pixels; a screen's ratio turns the points the user sets (the inset between
    // windows) into its pixels. 1 where the desktop does not scale.
    virtual double pointScale(const WindowScreen &) { return 1; }
};

// Applies a placement to the focused window, or moves it to the next or previous screen, using the placement
// geometry of TavloCore. Throws WindowFocusedFrameError; returning normally means the request was sent.
class WindowFocusedPlacer {
public:
    explicit WindowFocusedPlacer(FocusedWindowDesktop &desktop) : m_desktop(desktop) {}

    void apply(const WindowPlacement &placement, const WindowScreenRef &screen, WindowScreenBounds bounds,
               double inset);
    void moveToScreen(WindowScreenCycle direction, bool keepRelativePosition);

private:
    FocusedWindow requireFocusedWindow();
    QList<WindowScreen> requireScreens();

    FocusedWindowDesktop &m_desktop;
};

} // namespace tavlo

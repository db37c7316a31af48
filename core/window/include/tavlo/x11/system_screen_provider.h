#pragma once

#include "tavlo/desktop_coordinate_space.h"
#include "tavlo/window_rule_context.h"

namespace tavlo {

// Which space screen frames are reported in.
enum class WindowScreenSpace {
    // The root's top-left origin, y downward: the window list's space (what the rule engine compares window
    // bounds with).
    windowList,
    // Bottom-left origin of the main display, y upward: what the placement geometry takes.
    placement,
};

// The screens Qt reports (one per RandR monitor), with the work area as the visible frame. Use on the GUI thread
// of a QGuiApplication; without one there are no screens. The main screen is Qt's primary screen.
class SystemScreenProvider final : public WindowScreenProvider {
public:
    explicit SystemScreenProvider(WindowScreenSpace space = WindowScreenSpace::windowList) : m_space(space) {}

    QList<WindowScreen> screens() const override;

    // The conversion between root coordinates and the library's spaces for the current primary screen.
    static DesktopCoordinateSpace coordinateSpace();

private:
    WindowScreenSpace m_space;
};

} // namespace tavlo

#pragma once

#include "tavlo/json_coding.h"
#include "tavlo/window_layout.h"
#include "tavlo/window_placement.h"
#include "tavlo/window_screen.h"

#include <optional>

namespace tavlo {

// Put the focused window at a placement on a screen's full or visible frame, with an inset.
struct WindowRulePlacementRequest {
    WindowPlacement placement;
    WindowScreenRef screen;
    WindowScreenBounds bounds = WindowScreenBounds::visible;
    double inset = 0;

    friend bool operator==(const WindowRulePlacementRequest &, const WindowRulePlacementRequest &) = default;
};

// Move the focused window to the next or previous screen.
struct WindowRuleMoveRequest {
    WindowScreenCycle direction = WindowScreenCycle::next;
    bool keepRelativePosition = false;

    friend bool operator==(const WindowRuleMoveRequest &, const WindowRuleMoveRequest &) = default;
};

// What one step of a rule's plan asks for. The library describes actions; carrying them out is its user's job.
class WindowRuleAction {
public:
    enum class Kind {
        applyPlacement,
        moveToScreen,
        applyLayout,
        minimizeFocused,
        restoreFocused,
        toggleFocusedFullscreen,
        setFocusedFullscreen,
    };

    static WindowRuleAction applyPlacement(const WindowPlacement &placement, const WindowScreenRef &screen,
                                           WindowScreenBounds bounds, double inset);
    static WindowRuleAction moveToScreen(WindowScreenCycle direction, bool keepRelativePosition);
    static WindowRuleAction applyLayout(const WindowLayout &layout);
    static WindowRuleAction minimizeFocused();
    static WindowRuleAction restoreFocused();
    static WindowRuleAction toggleFocusedFullscreen();
    static WindowRuleAction setFocusedFullscreen(bool fullscreen);

    WindowRuleAction() = default;

    Kind kind() const { return m_kind; }
    std::optional<WindowRulePlacementRequest> asPlacement() const;
    std::optional<WindowRuleMoveRequest> asMove() const;
    std::optional<WindowLayout> asLayout() const;
    std::optional<bool> asFullscreen() const;

    static QString caseName(Kind kind);
    QJsonObject toJson() const;

    friend bool operator==(const WindowRuleAction &, const WindowRuleAction &) = default;

private:
    Kind m_kind = Kind::minimizeFocused;
    WindowRulePlacementRequest m_placement;
    WindowRuleMoveRequest m_move;
    WindowLayout m_layout;
    bool m_fullscreen = false;
};

template <> WindowRuleAction fromJson<WindowRuleAction>(const QJsonValue &value, const json::CodingPath &path);

} // namespace tavlo

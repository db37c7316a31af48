/*
 * Holds the two requests that can be made about the focused window, placing it or moving it to
 * another screen, and a wrapper that carries exactly one of them inside a plan. Each of the three
 * types can be compared, hashed, and written to and read from JSON.
 */
#pragma once

#include "tavlo/json_coding.h"
#include "tavlo/window_placement.h"
#include "tavlo/window_screen.h"

#include <QJsonObject>

#include <variant>

namespace ordane {

// Put the focused window at a placement on a screen. Nothing is validated: any inset, negative or NaN, is kept
// and left to the placer.
struct WindowPlacementRequest {
    tavlo::WindowPlacement placement;
    tavlo::WindowScreenRef screen = tavlo::WindowScreenRef::focused();
    tavlo::WindowScreenBounds bounds = tavlo::WindowScreenBounds::visible;
    // The comparison below is plain floating point, so a request with a NaN inset is not equal
    // even to itself.
    double inset = 0;

    friend bool operator==(const WindowPlacementRequest &, const WindowPlacementRequest &) = default;
};

// Move the focused window to the next or previous screen.
struct WindowMoveRequest {
    tavlo::WindowScreenCycle direction = tavlo::WindowScreenCycle::next;
    bool keepRelativePosition = true;

    friend bool operator==(const WindowMoveRequest &, const WindowMoveRequest &) = default;
};

// Must agree with operator==: insets 0.0 and -0.0 compare equal, so they have to give the same
// hash.
size_t qHash(const WindowPlacementRequest &request, size_t seed = 0);
size_t qHash(const WindowMoveRequest &request, size_t seed = 0);

// What a planned windowing step asks of the focused-window placer.
class WindowingExecution {
public:
    enum class Kind { placeFocusedWindow, moveFocusedWindow };

    static WindowingExecution placeFocusedWindow(WindowPlacementRequest request) { return WindowingExecution(request); }
    static WindowingExecution moveFocusedWindow(WindowMoveRequest request) { return WindowingExecution(request); }

    // Derived from the position in the variant, so the order of its alternatives matters; a third
    // alternative would be reported as a move until this is extended.
    Kind kind() const { return m_value.index() == 0 ? Kind::placeFocusedWindow : Kind::moveFocusedWindow; }
    const WindowPlacementRequest *placement() const { return std::get_if<WindowPlacementRequest>(&m_value); }
    const WindowMoveRequest *move() const { return std::get_if<WindowMoveRequest>(&m_value); }

    friend bool operator==(const WindowingExecution &, const WindowingExecution &) = default;

private:
    template <class Request> explicit WindowingExecution(Request request) : m_value(std::move(request)) {}

    std::variant<WindowPlacementRequest, WindowMoveRequest> m_value;
};

size_t qHash(const WindowingExecution &execution, size_t seed = 0);

// JSON has no number for NaN or infinity, so such an inset cannot be written as one.
QJsonObject toJson(const WindowPlacementRequest &request);
QJsonObject toJson(const WindowMoveRequest &request);
QJsonObject toJson(const WindowingExecution &execution);

} // namespace ordane

namespace tavlo {
// These specializations sit in tavlo because that is where the primary template lives, and they
// must be declared before any code uses fromJson for these types.
template <>
ordane::WindowPlacementRequest fromJson<ordane::WindowPlacementRequest>(const QJsonValue &value,
                                                                        const json::CodingPath &path);
template <>
ordane::WindowMoveRequest fromJson<ordane::WindowMoveRequest>(const QJsonValue &value, const json::CodingPath &path);
template <>
ordane::WindowingExecution fromJson<ordane::WindowingExecution>(const QJsonValue &value, const json::CodingPath &path);
} // namespace tavlo

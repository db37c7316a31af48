#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_point.h"

namespace pellum {

// The one rule that turns a pointer movement into a direction. It only ever yields the four cardinal directions.
class DirectionCalculator {
public:
    DirectionCalculator() = delete;

    // Pure; callable from any thread. Equal points yield `right`.
    static GestureDirection calculateDirection(const GesturePoint &from, const GesturePoint &to);
};

} // namespace pellum

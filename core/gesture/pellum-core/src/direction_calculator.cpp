#include "pellum/direction_calculator.h"

#include <cmath>

namespace pellum {

GestureDirection DirectionCalculator::calculateDirection(const GesturePoint &from, const GesturePoint &to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (dx == 0 && dy == 0) {
        return GestureDirection::right;
    }
    // Deliberately compared on the sine and cosine of the angle rather than on |dx| and |dy|: exact diagonals then
    // fall on the side that rounding of atan2/sin/cos picks, which stored patterns were recorded with.
    const double angle = std::atan2(dy, dx);
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    if (std::abs(cosine) >= std::abs(sine)) {
        return dx >= 0 ? GestureDirection::right : GestureDirection::left;
    }
    return dy >= 0 ? GestureDirection::down : GestureDirection::up;
}

} // namespace pellum

/*
 * Writes segment commands as readable text, such as line(3, 4) or arc((1, 2), (3, 4), 5).
 */
#include "pellum/segment_command.h"

#include <ostream>

namespace pellum {

namespace {

// Internal to this file, so other code gains no stream operator for QPointF.
std::ostream &operator<<(std::ostream &stream, QPointF point) {
    return stream << '(' << point.x() << ", " << point.y() << ')';
}

} // namespace

std::ostream &operator<<(std::ostream &stream, const SegmentCommand &command) {
    if (command.isLine()) {
        return stream << "line" << command.destination();
    }
    return stream << "arc(" << command.tangent1() << ", " << command.tangent2() << ", " << command.radius() << ')';
}

} // namespace pellum

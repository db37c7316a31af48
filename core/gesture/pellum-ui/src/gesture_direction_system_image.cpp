/*
 * Maps each gesture direction to a fixed arrow symbol name through one switch, holding no state; a
 * diagonal puts the vertical part first, so upLeft gives "arrow.up.left".
 */
#include "pellum/gesture_direction_system_image.h"

namespace pellum {

QString systemImage(GestureDirection direction) {
    switch (direction) {
    case GestureDirection::up:
        return QStringLiteral("arrow.up");
    case GestureDirection::down:
        return QStringLiteral("arrow.down");
    case GestureDirection::left:
        return QStringLiteral("arrow.left");
    case GestureDirection::right:
        return QStringLiteral("arrow.right");
    case GestureDirection::upLeft:
        return QStringLiteral("arrow.up.left");
    case GestureDirection::upRight:
        return QStringLiteral("arrow.up.right");
    case GestureDirection::downLeft:
        return QStringLiteral("arrow.down.left");
    case GestureDirection::downRight:
        return QStringLiteral("arrow.down.right");
    }
    // Reached only when the value matches no case above, such as an integer cast to the enum; the
    // result is a null QString.
    return {};
}

} // namespace pellum

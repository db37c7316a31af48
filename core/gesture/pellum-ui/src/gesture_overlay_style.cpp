/*
 * Supplies the default stroke look: a fixed blue, width 4, corner scale 1.
 */
#include "pellum/gesture_overlay_style.h"

namespace pellum {

QColor systemBlueColor() {
    return QColor::fromRgb(0, 122, 255);
}

GestureOverlayStyle DefaultGestureOverlayStyleProvider::currentStyle() {
    return {systemBlueColor(), 4, 1};
}

} // namespace pellum

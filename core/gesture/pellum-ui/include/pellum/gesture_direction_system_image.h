#pragma once

#include "pellum/gesture_direction.h"

#include <QString>

namespace pellum {

// The name of the direction's arrow symbol ("arrow.up", "arrow.down.right"); screens map it to an icon.
QString systemImage(GestureDirection direction);

} // namespace pellum

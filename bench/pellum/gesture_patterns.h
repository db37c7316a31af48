#pragma once

#include "pellum/gesture_direction.h"

#include <QList>

#include <vector>

namespace pellum::bench {

// The pattern every benchmark stroke draws: six segments.
QList<GestureDirection> strokePattern();

// `count` distinct patterns of one to eight cardinal directions without immediate repeats (what a drawn stroke can
// produce), the stroke pattern among them; the same list on every call.
std::vector<QList<GestureDirection>> patterns(int count);

} // namespace pellum::bench

#pragma once

#include <QColor>
#include <QPen>

namespace pellum {

// The pen of every stroke the library draws, live or as a thumbnail: round caps and joins, miter limit 10, solid.
QPen gestureStrokePen(const QColor &color, qreal lineWidth);

} // namespace pellum

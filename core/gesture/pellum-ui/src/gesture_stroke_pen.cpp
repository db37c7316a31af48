#include "pellum/gesture_stroke_pen.h"

#include <algorithm>

namespace pellum {

QPen gestureStrokePen(const QColor &color, qreal lineWidth) {
    // A width of 0 is Qt's cosmetic hairline, as thin as the display allows; Qt rejects negative widths.
    QPen pen(color, std::max<qreal>(lineWidth, 0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace pellum

#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_segment_geometry.h"
#include "pellum/segment_command.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <memory>

namespace pellum {

// Turns a stroke (its directions and vertices, drawing coordinates with y growing downward) into one path of
// straight runs joined by rounded corners.
class GesturePathBuilding {
public:
    virtual ~GesturePathBuilding() = default;

    // `points` normally holds one vertex more than `directions`. `start` is the first vertex squared to the first
    // leg (see squaredStart()).
    virtual QPainterPath path(const QList<GestureDirection> &directions, const QList<QPointF> &points,
                              QPointF start) const = 0;
};

// The first vertex squared to the first leg: a horizontal first leg takes the second vertex's y, a vertical one its
// x, a diagonal one leaves the vertex as it is. Both the overlay and the thumbnails start their paths here.
QPointF squaredStart(const QList<GestureDirection> &directions, const QList<QPointF> &points);

// Cheap to make and immutable: the overlay makes one per frame.
class DefaultGesturePathBuilder final : public GesturePathBuilding {
public:
    using SegmentCommand = pellum::SegmentCommand;

    // `cornerScale` is the user's corner roundness (1 in the default style).
    DefaultGesturePathBuilder(qreal cornerScale, std::shared_ptr<const GestureSegmentGeometryCalculating> geometry);

    qreal cornerScale() const { return m_cornerScale; }
    const GestureSegmentGeometryCalculating &geometry() const { return *m_geometry; }

    QPainterPath path(const QList<GestureDirection> &directions, const QList<QPointF> &points,
                      QPointF start) const override;
    // The drawing steps after the move to `start`.
    QList<SegmentCommand> segmentCommands(const QList<GestureDirection> &directions, const QList<QPointF> &points,
                                          QPointF start) const;

private:
    qreal m_cornerScale;
    std::shared_ptr<const GestureSegmentGeometryCalculating> m_geometry;
};

// Adds to `path` the arc tangent to two lines: the line from the current point to `tangent1` and the line from
// `tangent1` to `tangent2`. It runs a line toward `tangent1`, then an arc of `radius` that touches both lines, and
// stops where the arc meets the second line. A zero radius, or lines that are parallel, give a plain line to
// `tangent1`.
void addArcTangentToTwoLines(QPainterPath &path, QPointF tangent1, QPointF tangent2, qreal radius);

} // namespace pellum

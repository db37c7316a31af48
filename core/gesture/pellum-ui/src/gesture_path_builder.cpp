/*
 * Turns a direction pattern and its vertices into a rounded painter path in two stages.
 * segmentCommands reduces them to lines and arcs, letting the geometry calculator shape each
 * corner, and path replays the commands in order. Each arc is measured from wherever the path
 * currently ends, so the commands fit only the start point they were computed from.
 */
#include "pellum/gesture_path_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace pellum {

namespace {

qreal distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// Slides the first vertex onto the axis of the first leg so that this leg is drawn straight. With
// a horizontal first direction, (0, 3) followed by (50, 10) starts at (0, 10). A direction that is
// neither horizontal nor vertical keeps the vertex as it is.
QPointF squaredStart(const QList<GestureDirection> &directions, const QList<QPointF> &points) {
    if (points.isEmpty()) {
        return {};
    }
    QPointF start = points.first();
    if (directions.isEmpty() || points.size() < 2) {
        return start;
    }
    if (isHorizontal(directions.first())) {
        start.setY(points.at(1).y());
    } else if (isVertical(directions.first())) {
        start.setX(points.at(1).x());
    }
    return start;
}

DefaultGesturePathBuilder::DefaultGesturePathBuilder(qreal cornerScale,
                                                     std::shared_ptr<const GestureSegmentGeometryCalculating> geometry)
    : m_cornerScale(cornerScale), m_geometry(std::move(geometry)) {
    // segmentCommands dereferences the calculator unconditionally, so a null argument is replaced
    // here.
    if (!m_geometry) {
        m_geometry = std::make_shared<DefaultGestureSegmentGeometryCalculator>();
    }
}

QPainterPath DefaultGesturePathBuilder::path(const QList<GestureDirection> &directions, const QList<QPointF> &points,
                                             QPointF start) const {
    QPainterPath path;
    path.moveTo(start);
    for (const auto &command : segmentCommands(directions, points, start)) {
        if (command.isLine()) {
            path.lineTo(command.destination());
        } else {
            addArcTangentToTwoLines(path, command.tangent1(), command.tangent2(), command.radius());
        }
    }
    return path;
}

// Walks the corners between consecutive legs while current tracks where the drawn stroke has got
// to. Whatever the corners leave undrawn is closed by a final line to the last vertex, and the
// result holds at least one command even for empty input.
QList<SegmentCommand> DefaultGesturePathBuilder::segmentCommands(const QList<GestureDirection> &directions,
                                                                 const QList<QPointF> &points, QPointF start) const {
    if (directions.isEmpty()) {
        return {SegmentCommand::line(points.isEmpty() ? start : points.last())};
    }

    QPointF current = start;
    QList<SegmentCommand> result;
    const auto pointCount = points.size();
    for (qsizetype i = 0; i + 1 < directions.size(); ++i) {
        // A corner needs its own vertex and the one after it. With three directions but only three
        // points, the second corner is skipped instead of reading past the list.
        if (i + 2 >= pointCount) {
            continue;
        }
        const QPointF p1 = points.at(i + 1);
        const QPointF p2 = points.at(i + 2);
        // Two legs too short to see: no corner, the next one starts at the far vertex.
        if (distance(current, p1) < 0.5 && distance(p1, p2) < 0.5) {
            current = p2;
            continue;
        }

        SegmentCorner corner;
        corner.incoming = directions.at(i);
        corner.outgoing = directions.at(i + 1);
        corner.current = current;
        corner.corner = p1;
        corner.next = p2;
        // Lets the calculator look one leg ahead when it chooses where the outgoing leg should
        // aim; at the last corner there is no such leg and the fields stay unset.
        if (i + 2 < directions.size()) {
            corner.following = directions.at(i + 2);
        }
        if (i + 3 < pointCount) {
            corner.followingPoint = points.at(i + 3);
        }
        corner.geometry = m_geometry.get();
        corner.cornerScale = m_cornerScale;

        const bool incomingHorizontal = isHorizontal(corner.incoming);
        const bool outgoingHorizontal = isHorizontal(corner.outgoing);
        CornerConstruction construction;
        // Two horizontal legs in a row, or two that are not horizontal, are handled as a U-turn; a
        // change of axis gets a single corner.
        if (incomingHorizontal && outgoingHorizontal) {
            construction = m_geometry->horizontalUTurn(corner);
        } else if (incomingHorizontal) {
            construction = m_geometry->horizontalToVerticalCorner(corner);
        } else if (outgoingHorizontal) {
            construction = m_geometry->verticalToHorizontalCorner(corner);
        } else {
            construction = m_geometry->verticalUTurn(corner);
        }
        result.append(construction.commands);
        // This is often the middle of the outgoing leg, not its vertex, which leaves the other
        // half for the next corner's arc. With the default calculator, an uncut last corner from
        // (0, 0) by way of (100, 0) to (100, 80) stops at (100, 40).
        current = construction.current;
    }

    if (points.isEmpty()) {
        if (result.isEmpty()) {
            result.append(SegmentCommand::line(start));
        }
        return result;
    }
    const QPointF last = points.last();
    // A cut corner may already have reached the last vertex, and another line there would have no
    // length. It is still added when nothing else was drawn.
    const bool endsOnLast = last.x() == current.x() && last.y() == current.y();
    if (!(endsOnLast && !result.isEmpty())) {
        result.append(SegmentCommand::line(last));
    }
    return result;
}

// Draws a line to where the arc begins, then the arc. From (0, 0) with tangents (100, 0) and (100,
// 50) and radius 20, the line ends at (80, 0) and the arc turns about (80, 20) to finish at (100,
// 20), short of tangent2.
void addArcTangentToTwoLines(QPainterPath &path, QPointF tangent1, QPointF tangent2, qreal radius) {
    const QPointF from = path.currentPosition();
    const QPointF back = from - tangent1;
    const QPointF ahead = tangent2 - tangent1;
    const qreal backLength = std::hypot(back.x(), back.y());
    const qreal aheadLength = std::hypot(ahead.x(), ahead.y());
    // The negated test also catches a radius that is not a number; a zero length would divide by
    // zero below.
    if (!(radius > 0) || backLength == 0 || aheadLength == 0) {
        path.lineTo(tangent1);
        return;
    }
    const QPointF u = back / backLength;
    const QPointF v = ahead / aheadLength;
    const qreal cross = u.x() * v.y() - u.y() * v.x();
    const qreal dot = u.x() * v.x() + u.y() * v.y();
    // Parallel lines have no corner to round: folded back, theta is 0 and so is the tangent
    // divided by below.
    if (std::abs(cross) < 1e-12) {
        path.lineTo(tangent1);
        return;
    }

    // theta is the opening angle between the two lines at tangent1; the circle touches both lines at
    // radius / tan(theta / 2) from the corner, and its centre lies on the bisector.
    const qreal theta = std::atan2(std::abs(cross), dot);
    const qreal tangentDistance = radius / std::tan(theta / 2);
    const QPointF arcStart = tangent1 + u * tangentDistance;
    const QPointF bisector = (u + v) / std::hypot(u.x() + v.x(), u.y() + v.y());
    const QPointF centre = tangent1 + bisector * (radius / std::sin(theta / 2));

    path.lineTo(arcStart);

    // The path turns the way the outgoing line turns from the incoming one; the radius turns with it.
    const qreal sweep = std::numbers::pi - theta;
    // With y pointing down, a positive turn runs clockwise on screen.
    const qreal turn = cross < 0 ? 1.0 : -1.0;
    // One cubic covers at most a quarter turn, so a sweep of 120 degrees takes two of 60. The
    // small subtraction keeps rounding from splitting an exact right angle in two.
    const int segments = std::max(1, static_cast<int>(std::ceil(sweep / (std::numbers::pi / 2) - 1e-9)));
    const qreal step = sweep / segments;
    // The usual handle length for a cubic that approximates a circular arc, about 0.552 of the
    // radius for a quarter turn.
    const qreal handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    qreal angle = std::atan2(arcStart.y() - centre.y(), arcStart.x() - centre.x());
    auto pointAt = [&](qreal a) { return centre + QPointF(std::cos(a), std::sin(a)) * radius; };
    auto tangentAt = [&](qreal a) { return QPointF(-std::sin(a), std::cos(a)) * turn; };
    for (int segment = 0; segment < segments; ++segment) {
        const qreal next = angle + turn * step;
        const QPointF p0 = pointAt(angle);
        const QPointF p3 = pointAt(next);
        path.cubicTo(p0 + tangentAt(angle) * handle, p3 - tangentAt(next) * handle, p3);
        angle = next;
    }
}

} // namespace pellum

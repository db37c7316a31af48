#include "pellum/gesture_segment_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellum {

namespace {

const GestureSegmentGeometryCalculating &calculatorOf(const SegmentCorner &corner,
                                                      const GestureSegmentGeometryCalculating &fallback) {
    return corner.geometry ? *corner.geometry : fallback;
}

qreal factorOf(const SegmentCorner &corner, const GestureSegmentGeometryCalculating &fallback) {
    return calculatorOf(corner, fallback).cornerFactor(corner.incoming, corner.outgoing, corner.cornerScale);
}

// A corner too small to see: one straight line to the end of the outgoing leg.
CornerConstruction cutCorner(const SegmentCorner &corner) {
    return {{SegmentCommand::line(corner.next)}, corner.next};
}

// A U-turn without room for its arcs. When the stroke really turns back and both legs are long enough to see, the
// legs lie on nearly one line: a single line from the current point to the far vertex would run back over the
// first leg and hide it (an up-down pattern would show no stroke at all), so the path goes out to the vertex and
// back instead. Otherwise the corner is cut like any other.
CornerConstruction cutUTurn(const SegmentCorner &corner, const GestureSegmentGeometryCalculating &geometry,
                            qreal firstLeg, qreal secondLeg) {
    const bool turnsBack = (firstLeg > 0 && secondLeg < 0) || (firstLeg < 0 && secondLeg > 0);
    if (turnsBack && !geometry.isCut(std::abs(firstLeg)) && !geometry.isCut(std::abs(secondLeg))) {
        return {{SegmentCommand::line(corner.corner), SegmentCommand::line(corner.next)}, corner.next};
    }
    return cutCorner(corner);
}

} // namespace

qreal DefaultGestureSegmentGeometryCalculator::cornerFactor(GestureDirection incoming, GestureDirection outgoing,
                                                            qreal cornerScale) const {
    const auto in = unitVector(incoming);
    const auto out = unitVector(outgoing);
    const double dot = std::clamp(in.dx * out.dx + in.dy * out.dy, -1.0, 1.0);
    if (std::abs(dot) > 0.99) {
        return cornerScale;
    }
    return cornerScale * (0.45 + 0.55 * std::acos(dot) / std::numbers::pi);
}

bool DefaultGestureSegmentGeometryCalculator::isCut(qreal radius) const {
    // Written so that a radius that is not a number is cut as well.
    return !(radius >= minimumRadius);
}

qreal DefaultGestureSegmentGeometryCalculator::horizontalTargetY(const SegmentCorner &corner) const {
    if (corner.following && isHorizontal(*corner.following) && corner.followingPoint) {
        return corner.followingPoint->y();
    }
    return corner.next.y();
}

qreal DefaultGestureSegmentGeometryCalculator::verticalTargetX(const SegmentCorner &corner) const {
    if (corner.following && isVertical(*corner.following) && corner.followingPoint) {
        return corner.followingPoint->x();
    }
    return corner.next.x();
}

CornerConstruction DefaultGestureSegmentGeometryCalculator::horizontalUTurn(const SegmentCorner &corner) const {
    const auto &geometry = calculatorOf(corner, *this);
    const qreal f = factorOf(corner, *this);
    const QPointF c = corner.current;
    const QPointF p1 = corner.corner;
    const QPointF p2 = corner.next;

    const qreal r1 = std::min(0.5 * std::abs(p2.y() - c.y()), std::abs(p1.x() - c.x())) * f;
    const qreal r2 = std::min(std::abs(p2.y() - c.y()) - r1, std::abs(p2.x() - p1.x())) * f;
    if (geometry.isCut(r1) || geometry.isCut(r2)) {
        return cutUTurn(corner, geometry, p1.x() - c.x(), p2.x() - p1.x());
    }
    const QPointF middle((p1.x() + p2.x()) / 2, p2.y());
    return {{SegmentCommand::arc(QPointF(p1.x(), c.y()), QPointF(p1.x(), p2.y()), r1),
             SegmentCommand::arc(QPointF(p1.x(), p2.y()), p2, r2), SegmentCommand::line(middle)},
            middle};
}

CornerConstruction DefaultGestureSegmentGeometryCalculator::verticalUTurn(const SegmentCorner &corner) const {
    const auto &geometry = calculatorOf(corner, *this);
    const qreal f = factorOf(corner, *this);
    const QPointF c = corner.current;
    const QPointF p1 = corner.corner;
    const QPointF p2 = corner.next;

    const qreal r1 = std::min(std::abs(p1.y() - c.y()), 0.5 * std::abs(p2.x() - c.x())) * f;
    const qreal r2 = std::min(std::abs(p2.y() - p1.y()), std::abs(p2.x() - c.x()) - r1) * f;
    if (geometry.isCut(r1) || geometry.isCut(r2)) {
        return cutUTurn(corner, geometry, p1.y() - c.y(), p2.y() - p1.y());
    }
    const QPointF middle(p2.x(), (p1.y() + p2.y()) / 2);
    return {{SegmentCommand::arc(QPointF(c.x(), p1.y()), QPointF(p2.x(), p1.y()), r1),
             SegmentCommand::arc(QPointF(p2.x(), p1.y()), p2, r2), SegmentCommand::line(middle)},
            middle};
}

CornerConstruction
DefaultGestureSegmentGeometryCalculator::horizontalToVerticalCorner(const SegmentCorner &corner) const {
    const auto &geometry = calculatorOf(corner, *this);
    const qreal f = factorOf(corner, *this);
    const QPointF c = corner.current;
    const QPointF p2 = corner.next;
    const qreal ty = geometry.horizontalTargetY(corner);

    const qreal r = std::min(0.5 * std::abs(ty - c.y()), std::abs(p2.x() - c.x())) * f;
    if (geometry.isCut(r)) {
        return cutCorner(corner);
    }
    const QPointF middle(p2.x(), (ty + c.y()) / 2);
    return {{SegmentCommand::arc(QPointF(p2.x(), c.y()), p2, 0.8 * r), SegmentCommand::line(middle)}, middle};
}

CornerConstruction
DefaultGestureSegmentGeometryCalculator::verticalToHorizontalCorner(const SegmentCorner &corner) const {
    const auto &geometry = calculatorOf(corner, *this);
    const qreal f = factorOf(corner, *this);
    const QPointF c = corner.current;
    const QPointF p2 = corner.next;
    const qreal tx = geometry.verticalTargetX(corner);

    const qreal r = std::min(std::abs(p2.y() - c.y()), 0.5 * std::abs(tx - c.x())) * f;
    if (geometry.isCut(r)) {
        return cutCorner(corner);
    }
    const QPointF middle((tx + c.x()) / 2, p2.y());
    return {{SegmentCommand::arc(QPointF(c.x(), p2.y()), p2, 0.8 * r), SegmentCommand::line(middle)}, middle};
}

} // namespace pellum

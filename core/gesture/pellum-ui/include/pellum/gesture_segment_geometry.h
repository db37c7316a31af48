#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/segment_command.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace pellum {

class GestureSegmentGeometryCalculating;

// Everything one corner construction needs: the two legs that meet at `corner`, where the path stands when the
// corner begins, and the leg after, which lets a corner leave room for the turn that follows it.
struct SegmentCorner {
    GestureDirection incoming = GestureDirection::right;
    GestureDirection outgoing = GestureDirection::right;
    // Where the path stands when the corner begins.
    QPointF current;
    // The vertex between the two legs.
    QPointF corner;
    // The vertex that ends the outgoing leg.
    QPointF next;
    // The direction after the outgoing leg and the vertex that ends it, when the stroke goes on.
    std::optional<GestureDirection> following;
    std::optional<QPointF> followingPoint;
    // The builder's calculator (the one running the construction when null) and corner scale.
    const GestureSegmentGeometryCalculating *geometry = nullptr;
    qreal cornerScale = 1;
};

// What a corner construction draws, and where the path stands afterwards.
struct CornerConstruction {
    QList<SegmentCommand> commands;
    QPointF current;

    friend bool operator==(const CornerConstruction &, const CornerConstruction &) = default;
};

// The corner computations of the stroke path. The path is squared to the axes: horizontal legs run horizontally,
// every other leg (vertical or diagonal) is drawn as a vertical run, so every corner is one of four shapes.
class GestureSegmentGeometryCalculating {
public:
    virtual ~GestureSegmentGeometryCalculating() = default;

    // How much of the available room a corner's radius takes, by the angle between its legs: the full corner scale
    // for a reversal or a straight continuation, less for sharper bends.
    virtual qreal cornerFactor(GestureDirection incoming, GestureDirection outgoing, qreal cornerScale) const = 0;
    // A corner whose radius is below this is too small to see and is cut by a straight line.
    virtual bool isCut(qreal radius) const = 0;
    // The height a horizontal-to-vertical corner may use: up to the next horizontal leg when one follows.
    virtual qreal horizontalTargetY(const SegmentCorner &corner) const = 0;
    // The width a vertical-to-horizontal corner may use: up to the next vertical leg when one follows.
    virtual qreal verticalTargetX(const SegmentCorner &corner) const = 0;

    // The four corner shapes. Each draws at most to the middle of its outgoing leg, so two corners on one leg share
    // it, and returns where the path then stands.
    virtual CornerConstruction horizontalUTurn(const SegmentCorner &corner) const = 0;
    virtual CornerConstruction verticalUTurn(const SegmentCorner &corner) const = 0;
    virtual CornerConstruction horizontalToVerticalCorner(const SegmentCorner &corner) const = 0;
    virtual CornerConstruction verticalToHorizontalCorner(const SegmentCorner &corner) const = 0;
};

class DefaultGestureSegmentGeometryCalculator final : public GestureSegmentGeometryCalculating {
public:
    // Radii below this many points are cut.
    static constexpr qreal minimumRadius = 4;

    qreal cornerFactor(GestureDirection incoming, GestureDirection outgoing, qreal cornerScale) const override;
    bool isCut(qreal radius) const override;
    qreal horizontalTargetY(const SegmentCorner &corner) const override;
    qreal verticalTargetX(const SegmentCorner &corner) const override;
    CornerConstruction horizontalUTurn(const SegmentCorner &corner) const override;
    CornerConstruction verticalUTurn(const SegmentCorner &corner) const override;
    CornerConstruction horizontalToVerticalCorner(const SegmentCorner &corner) const override;
    CornerConstruction verticalToHorizontalCorner(const SegmentCorner &corner) const override;
};

} // namespace pellum

#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_point.h"

#include <QList>

namespace pellum {

// Turns the moving lists of a stroke into a vertex list the overlay can draw: exactly one point more than there are
// directions, whenever there is any point at all.
class GestureDirectionNormalizing {
public:
    virtual ~GestureDirectionNormalizing() = default;

    // `directions` counts only by length; `rawPoints` are the stroke's samples, oldest first. Pure.
    virtual QList<GesturePoint> normalizedDirectionPoints(const QList<GestureDirection> &directions,
                                                          const QList<GesturePoint> &directionPoints,
                                                          const QList<GesturePoint> &rawPoints) const = 0;
};

// Trims surplus corners (keeping the first n and the last), fills missing ones from distinct raw samples, and pads
// with the last point. Stateless.
class DefaultGestureDirectionNormalizer final : public GestureDirectionNormalizing {
public:
    QList<GesturePoint> normalizedDirectionPoints(const QList<GestureDirection> &directions,
                                                  const QList<GesturePoint> &directionPoints,
                                                  const QList<GesturePoint> &rawPoints) const override;
};

} // namespace pellum

#include "pellum/gesture_direction_normalizer.h"

namespace pellum {

QList<GesturePoint>
DefaultGestureDirectionNormalizer::normalizedDirectionPoints(const QList<GestureDirection> &directions,
                                                             const QList<GesturePoint> &directionPoints,
                                                             const QList<GesturePoint> &rawPoints) const {
    const qsizetype target = directions.size() + 1;

    if (directionPoints.size() > target) {
        QList<GesturePoint> trimmed;
        trimmed.reserve(target);
        trimmed.append(directionPoints.first());
        // Without directions the stroke has a single vertex: where it began.
        if (directions.isEmpty()) {
            return trimmed;
        }
        for (qsizetype position = 1; position < directions.size(); ++position) {
            trimmed.append(directionPoints[position]);
        }
        trimmed.append(directionPoints.last());
        return trimmed;
    }

    // The usual case: the corner list already has the right length and is handed back shared, without a copy.
    QList<GesturePoint> result = directionPoints;
    if (result.size() >= target) {
        return result;
    }

    for (const auto &raw : rawPoints) {
        if (result.size() >= target) {
            break;
        }
        if (!result.isEmpty() && result.last() == raw) {
            continue;
        }
        result.append(raw);
    }
    while (!result.isEmpty() && result.size() < target) {
        result.append(result.last());
    }
    return result;
}

} // namespace pellum

#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_observation_token.h"
#include "pellum/gesture_recognizer_observing.h"

#include <QList>
#include <QObject>
#include <QPointF>

namespace pellum {

// The recogniser's overlay state converted for drawing.
struct GestureOverlaySnapshot {
    bool isVisible = false;
    QList<GestureDirection> directions;
    // The stroke's corners, desktop coordinates with y growing downward.
    QList<QPointF> directionPoints;
    // The raw samples of the stroke; they only decide whether anything is drawn.
    QList<QPointF> points;

    static GestureOverlaySnapshot from(const GestureOverlayState &state);
};

// Follows the overlay half of the recogniser's state for one overlay view. Every notification of the recogniser is
// announced, also one equal to the last: the overlay redraws on its own timeline anyway, so comparing would only
// cost time.
//
// The recogniser is not owned: it attaches its overlay while it runs and detaches it before it goes away, so it
// outlives every view, and with it every box, that the overlay makes. GUI thread only.
class GestureOverlayRecognizerBox final : public QObject {
    Q_OBJECT

public:
    explicit GestureOverlayRecognizerBox(GestureRecognizerObserving &recognizer, QObject *parent = nullptr);
    ~GestureOverlayRecognizerBox() override;

    const GestureOverlaySnapshot &snapshot() const { return m_snapshot; }

Q_SIGNALS:
    void snapshotChanged();

private:
    void store(const GestureOverlayState &state);

    GestureOverlaySnapshot m_snapshot;
    GestureRecognizerObserving &m_base;
    GestureObservationToken m_observation;
};

} // namespace pellum

#include "pellum/gesture_overlay_recognizer_box.h"

#include <QPointer>

namespace pellum {

namespace {

QList<QPointF> toPoints(const QList<GesturePoint> &points) {
    QList<QPointF> result;
    result.reserve(points.size());
    for (const auto &point : points) {
        result.append(QPointF(point.x, point.y));
    }
    return result;
}

} // namespace

GestureOverlaySnapshot GestureOverlaySnapshot::from(const GestureOverlayState &state) {
    return {state.isOverlayVisible, state.gestureDirections, toPoints(state.normalizedDirectionPoints),
            toPoints(state.points)};
}

GestureOverlayRecognizerBox::GestureOverlayRecognizerBox(GestureRecognizerObserving &recognizer, QObject *parent)
    : QObject(parent), m_snapshot(GestureOverlaySnapshot::from(recognizer.snapshot().overlay)), m_base(recognizer) {
    // The recogniser keeps the handler; the handler must not keep the box alive, and must do nothing once the box
    // is gone, even if a delivery already under way still reaches it.
    QPointer<GestureOverlayRecognizerBox> self(this);
    m_observation = m_base.observeOverlay([self](const GestureOverlayState &state) {
        if (self) {
            self->store(state);
        }
    });
}

GestureOverlayRecognizerBox::~GestureOverlayRecognizerBox() = default;

void GestureOverlayRecognizerBox::store(const GestureOverlayState &state) {
    m_snapshot = GestureOverlaySnapshot::from(state);
    Q_EMIT snapshotChanged();
}

} // namespace pellum

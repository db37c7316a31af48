#include "pellum/gesture_overlay_view.h"

#include "pellum/gesture_overlay_renderer.h"

#include <QPainter>

#include <chrono>

namespace pellum {

namespace {

foundation::Duration toDuration(double seconds) {
    return std::chrono::duration_cast<foundation::Duration>(std::chrono::duration<double>(seconds));
}

} // namespace

GestureOverlayView::GestureOverlayView(GestureRecognizerObserving &gestureRecognizer, QPointF windowOrigin,
                                       qreal maxScreenBottom, GestureOverlayDependencies dependencies, QWidget *parent)
    : QWidget(parent), m_windowOrigin(windowOrigin), m_maxScreenBottom(maxScreenBottom),
      m_dependencies(std::move(dependencies)),
      m_timeline(m_dependencies.scheduler(), toDuration(m_dependencies.timelineInterval()), [this] { update(); }),
      m_gestureRecognizer(std::make_unique<GestureOverlayRecognizerBox>(gestureRecognizer)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    connect(m_gestureRecognizer.get(), &GestureOverlayRecognizerBox::snapshotChanged, this,
            &GestureOverlayView::followSnapshot);
    m_timeline.setPaused(!m_gestureRecognizer->snapshot().isVisible);
}

GestureOverlayView::~GestureOverlayView() = default;

QPointF GestureOverlayView::windowOriginForGeometry(const QRectF &geometry, qreal maxScreenBottom) {
    return QPointF(geometry.x(), maxScreenBottom - (geometry.y() + geometry.height()));
}

void GestureOverlayView::followSnapshot() {
    const bool visible = m_gestureRecognizer->snapshot().isVisible;
    if (visible == !m_timeline.isPaused()) {
        return;
    }
    m_timeline.setPaused(!visible);
    // Shown: the first frame is drawn at once, not one interval late. Hidden: the last frame must be wiped, and
    // no tick will come to do it.
    update();
}

void GestureOverlayView::drawFrame(QPainter &painter, QSizeF size) const {
    const auto &snapshot = m_gestureRecognizer->snapshot();
    if (!snapshot.isVisible || snapshot.points.isEmpty()) {
        return;
    }
    const GestureOverlayRenderer renderer(m_dependencies);
    if (snapshot.directionPoints.size() != snapshot.directions.size() + 1) {
        return;
    }
    renderer.render({&painter, size, m_windowOrigin, m_maxScreenBottom, snapshot.directions, snapshot.directionPoints});
}

void GestureOverlayView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    drawFrame(painter, size());
}

} // namespace pellum

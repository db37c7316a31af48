#include "pellum/gesture_overlay_view.h"

#include "pellum/gesture_overlay_renderer.h"

#include <QPainter>

#include <algorithm>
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
      m_timeline(m_dependencies.scheduler(), toDuration(m_dependencies.timelineInterval()), [this] { redraw(); }),
      m_gestureRecognizer(std::make_unique<GestureOverlayRecognizerBox>(gestureRecognizer)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    connect(m_gestureRecognizer.get(), &GestureOverlayRecognizerBox::snapshotChanged, this,
            &GestureOverlayView::followSnapshot);
    m_timeline.setPaused(!m_gestureRecognizer->snapshot().isVisible);
    m_requestedBounds = strokeBounds();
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
    redraw();
}

void GestureOverlayView::redraw() {
    // The overlay covers a whole screen, but the stroke only a part of it: repainting (and, on a translucent
    // window, flushing) just the area of the last stroke and of the new one keeps 60 frames a second cheap.
    const QRect bounds = strokeBounds();
    update(QRegion(m_requestedBounds).united(bounds));
    m_requestedBounds = bounds;
}

QRect GestureOverlayView::strokeBounds() const {
    const auto &snapshot = m_gestureRecognizer->snapshot();
    if (!snapshot.isVisible || snapshot.points.isEmpty() || snapshot.directions.isEmpty() ||
        snapshot.directionPoints.size() != snapshot.directions.size() + 1) {
        return {};
    }
    const auto corners = GestureOverlayRenderer::canvasPoints(
        {nullptr, size(), m_windowOrigin, m_maxScreenBottom, snapshot.directions, snapshot.directionPoints});
    // The rounded path never leaves the box of its corners: every arc lies inside the corner it rounds.
    qreal left = corners.first().x();
    qreal right = left;
    qreal top = corners.first().y();
    qreal bottom = top;
    for (const auto &corner : corners) {
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    // Half the line width, plus a little for round caps' anti-aliased edge.
    const qreal margin = std::max<qreal>(m_dependencies.styleProvider()->currentStyle().lineWidth, 1) / 2 + 2;
    return QRectF(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin))
        .toAlignedRect()
        .intersected(rect());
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

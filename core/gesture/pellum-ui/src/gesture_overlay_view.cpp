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
    m_drawnCorners = drawableCorners();
    m_drawnDirections = m_gestureRecognizer->snapshot().directions;
}

GestureOverlayView::~GestureOverlayView() = default;

QPointF GestureOverlayView::windowOriginForGeometry(const QRectF &geometry, qreal maxScreenBottom) {
    return QPointF(geometry.x(), maxScreenBottom - (geometry.y() + geometry.height()));
}

void GestureOverlayView::followSnapshot() {
    const bool visible = m_gestureRecognizer->snapshot().isVisible;
    if (visible && !m_timeline.isPaused()) {
        // Every move of the pointer publishes a new state; they are drawn together, once per interval at most.
        m_timeline.requestFrame();
        return;
    }
    if (visible == !m_timeline.isPaused()) {
        return;
    }
    m_timeline.setPaused(!visible);
    // Shown: the first frame is drawn at once, not one interval late. Hidden: the last frame must be wiped now.
    redraw();
}

QList<QPointF> GestureOverlayView::drawableCorners() const {
    const auto &snapshot = m_gestureRecognizer->snapshot();
    if (!snapshot.isVisible || snapshot.points.isEmpty() || snapshot.directions.isEmpty() ||
        snapshot.directionPoints.size() != snapshot.directions.size() + 1) {
        return {};
    }
    return GestureOverlayRenderer::canvasPoints(
        {nullptr, size(), m_windowOrigin, m_maxScreenBottom, snapshot.directions, desktopCorners()});
}

QList<QPointF> GestureOverlayView::desktopCorners() const {
    const auto &points = m_gestureRecognizer->snapshot().directionPoints;
    if (m_pointTransform.isIdentity()) {
        return points;
    }
    QList<QPointF> mapped;
    mapped.reserve(points.size());
    for (const QPointF &point : points) {
        mapped.append(m_pointTransform.map(point));
    }
    return mapped;
}

void GestureOverlayView::setPointTransform(const QTransform &transform) {
    m_pointTransform = transform;
    m_drawnCorners = drawableCorners();
    update();
}

QRect GestureOverlayView::cornersBox(const QList<QPointF> &corners, qsizetype from) const {
    if (from >= corners.size()) {
        return {};
    }
    // The rounded path never leaves the box of its corners: every arc lies inside the corner it rounds.
    qreal left = corners[from].x();
    qreal right = left;
    qreal top = corners[from].y();
    qreal bottom = top;
    for (qsizetype i = from; i < corners.size(); ++i) {
        left = std::min(left, corners[i].x());
        right = std::max(right, corners[i].x());
        top = std::min(top, corners[i].y());
        bottom = std::max(bottom, corners[i].y());
    }
    // Half the line width, plus a little for round caps' anti-aliased edge.
    const qreal margin = std::max<qreal>(m_dependencies.styleProvider()->currentStyle().lineWidth, 1) / 2 + 2;
    return QRectF(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin))
        .toAlignedRect()
        .intersected(rect());
}

void GestureOverlayView::redraw() {
    // Only what changed is painted (and, on a translucent window, flushed): a move of the pointer changes the last
    // leg, the corner it starts from, and the arc before that corner, which all lie in the box of the last corners.
    // A stroke that changed further back (or was replaced) is painted over the box of both whole strokes.
    const QList<QPointF> corners = drawableCorners();
    const auto directions = m_gestureRecognizer->snapshot().directions;
    qsizetype same = 0;
    if (!corners.isEmpty() && !m_drawnCorners.isEmpty()) {
        const qsizetype shorter = std::min(corners.size(), m_drawnCorners.size());
        const qsizetype shorterLegs = std::min(directions.size(), m_drawnDirections.size());
        while (same < shorter && corners[same] == m_drawnCorners[same] &&
               (same >= shorterLegs || directions[same] == m_drawnDirections[same])) {
            ++same;
        }
    }
    const qsizetype from = std::max<qsizetype>(0, same - 2);
    update(QRegion(cornersBox(m_drawnCorners, from)).united(cornersBox(corners, from)));
    m_drawnCorners = corners;
    m_drawnDirections = directions;
}

QRect GestureOverlayView::strokeBounds() const {
    return cornersBox(drawableCorners(), 0);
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
    renderer.render({&painter, size, m_windowOrigin, m_maxScreenBottom, snapshot.directions, desktopCorners()});
}

void GestureOverlayView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    drawFrame(painter, size());
}

} // namespace pellum

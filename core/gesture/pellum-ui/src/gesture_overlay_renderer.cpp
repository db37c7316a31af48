/*
 * Draws a recognised stroke onto a caller's painter. render checks the input, reads the current
 * style and asks strokePath for the outline, which shifts the vertices into canvas coordinates,
 * squares the first one and hands them to a path builder made for the style's corner scale.
 */
#include "pellum/gesture_overlay_renderer.h"

#include "pellum/gesture_stroke_pen.h"

#include <QPainter>

namespace pellum {

GestureOverlayRenderer::GestureOverlayRenderer(const GestureOverlayDependencies &dependencies)
    : m_styleProvider(dependencies.m_styleProvider), m_pathBuilderFactory(dependencies.m_pathBuilderFactory) {}

// With maxScreenBottom 1000, a window origin y of 100 and a height of 300, the offset is 600, so a
// vertex at y 650 lands at canvas y 50.
QList<QPointF> GestureOverlayRenderer::canvasPoints(const RenderInput &input) {
    // The window's top edge expressed in the stroke's y-downward coordinates.
    const qreal offsetY = input.maxScreenBottom - (input.windowOrigin.y() + input.size.height());
    QList<QPointF> points;
    points.reserve(input.directionPoints.size());
    for (const auto &vertex : input.directionPoints) {
        points.append(QPointF(vertex.x() - input.windowOrigin.x(), vertex.y() - offsetY));
    }
    return points;
}

QPainterPath GestureOverlayRenderer::strokePath(const RenderInput &input, qreal cornerScale) const {
    // Each leg runs between two vertices, so n directions need n + 1 points; any other input gives
    // an empty path.
    if (input.directions.isEmpty() || input.directionPoints.size() != input.directions.size() + 1) {
        return {};
    }
    const QList<QPointF> points = canvasPoints(input);
    return m_pathBuilderFactory(cornerScale)->path(input.directions, points, squaredStart(input.directions, points));
}

void GestureOverlayRenderer::render(const RenderInput &input) const {
    if (input.directionPoints.size() != input.directions.size() + 1 || !input.context) {
        return;
    }
    const GestureOverlayStyle style = m_styleProvider->currentStyle();
    if (input.directions.isEmpty()) {
        return;
    }
    const QPainterPath path = strokePath(input, style.cornerScale);

    QPainter &painter = *input.context;
    // Saved and restored so the caller gets its own pen, brush and hints back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(gestureStrokePen(style.color, style.lineWidth));
    painter.drawPath(path);
    painter.restore();
}

} // namespace pellum

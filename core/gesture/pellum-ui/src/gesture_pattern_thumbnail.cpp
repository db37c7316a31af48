#include "pellum/gesture_pattern_thumbnail.h"

#include "pellum/gesture_path_builder.h"
#include "pellum/gesture_stroke_pen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace pellum {

namespace {

// Spans and room of 1 or less count as 1, so a straight pattern or a frame smaller than its padding still scales
// by a finite factor.
qreal atLeastOne(qreal extent) {
    return extent <= 1 ? 1 : extent;
}

} // namespace

GesturePatternThumbnail::GesturePatternThumbnail(QList<GestureDirection> pattern, qreal width, qreal height,
                                                 qreal lineWidth, QColor color, qreal cornerScale, bool showsArrowheads)
    : m_pattern(std::move(pattern)), m_width(width), m_height(height), m_lineWidth(lineWidth),
      m_color(std::move(color)), m_cornerScale(cornerScale), m_showsArrowheads(showsArrowheads) {}

QList<QPointF> GesturePatternThumbnail::fittedVertices(QSizeF canvas) const {
    if (m_pattern.isEmpty()) {
        return {};
    }
    QList<QPointF> vertices{QPointF(0, 0)};
    vertices.reserve(m_pattern.size() + 1);
    std::optional<GestureVector> previous;
    for (const auto direction : m_pattern) {
        const auto step = unitVector(direction);
        QPointF next = vertices.last() + QPointF(step.dx, step.dy) * stepLength;
        // A step straight back would retrace the previous one and the two would read as a single arrow: the way
        // back runs beside the way out, so the path draws a U-turn. Always to the same side of the axis (right of a
        // vertical leg, below a horizontal one), so that a zigzag moves on instead of folding onto its first leg.
        if (previous && step.dx * previous->dx + step.dy * previous->dy < -0.99) {
            QPointF aside(-previous->dy, previous->dx);
            if (aside.x() < -1e-9 || (std::abs(aside.x()) <= 1e-9 && aside.y() < 0)) {
                aside = -aside;
            }
            next += aside * reversalGap;
        }
        vertices.append(next);
        previous = step;
    }

    qreal minX = vertices.first().x();
    qreal maxX = minX;
    qreal minY = vertices.first().y();
    qreal maxY = minY;
    for (const auto &vertex : vertices) {
        minX = std::min(minX, vertex.x());
        maxX = std::max(maxX, vertex.x());
        minY = std::min(minY, vertex.y());
        maxY = std::max(maxY, vertex.y());
    }
    const qreal spanX = atLeastOne(maxX - minX);
    const qreal spanY = atLeastOne(maxY - minY);
    // A stroke wider than the padding would be cut at the frame's edges: keep at least half its width free.
    const qreal room = std::max(padding, m_lineWidth / 2 + 1);
    const qreal availableX = atLeastOne(canvas.width() - 2 * room);
    const qreal availableY = atLeastOne(canvas.height() - 2 * room);
    const qreal scale = std::min(availableX / spanX, availableY / spanY);
    const qreal offsetX = (canvas.width() - spanX * scale) / 2 - minX * scale;
    const qreal offsetY = (canvas.height() - spanY * scale) / 2 - minY * scale;

    for (auto &vertex : vertices) {
        vertex = QPointF(vertex.x() * scale + offsetX, vertex.y() * scale + offsetY);
    }
    return vertices;
}

QPainterPath GesturePatternThumbnail::strokePath(QSizeF canvas) const {
    const auto vertices = fittedVertices(canvas);
    if (vertices.isEmpty()) {
        return {};
    }
    const DefaultGesturePathBuilder builder(m_cornerScale, std::make_shared<DefaultGestureSegmentGeometryCalculator>());
    return builder.path(m_pattern, vertices, squaredStart(m_pattern, vertices));
}

std::optional<std::array<QPointF, 3>> GesturePatternThumbnail::arrowhead(QSizeF canvas) const {
    if (!m_showsArrowheads) {
        return std::nullopt;
    }
    const auto vertices = fittedVertices(canvas);
    if (vertices.size() < 2) {
        return std::nullopt;
    }
    const QPointF last = vertices.last();
    const QPointF delta = last - vertices.at(vertices.size() - 2);
    if (std::hypot(delta.x(), delta.y()) <= 0.001) {
        return std::nullopt;
    }
    const qreal size = std::max(2.5 * m_lineWidth, 4.0);
    const qreal angle = std::atan2(delta.y(), delta.x());
    constexpr qreal spread = std::numbers::pi / 6;
    const QPointF first = last - QPointF(std::cos(angle - spread), std::sin(angle - spread)) * size;
    const QPointF second = last - QPointF(std::cos(angle + spread), std::sin(angle + spread)) * size;
    return std::array<QPointF, 3>{first, last, second};
}

void GesturePatternThumbnail::paint(QPainter &painter, QSizeF canvas) const {
    if (m_pattern.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(gestureStrokePen(m_color, m_lineWidth));
    painter.drawPath(strokePath(canvas));
    if (const auto head = arrowhead(canvas)) {
        QPainterPath wings;
        wings.moveTo(head->at(0));
        wings.lineTo(head->at(1));
        wings.lineTo(head->at(2));
        painter.drawPath(wings);
    }
    painter.restore();
}

void GesturePatternThumbnail::paintCentred(QPainter &painter, const QRectF &area) const {
    painter.save();
    painter.translate(area.center() - QPointF(m_width / 2, m_height / 2));
    painter.setClipRect(QRectF(0, 0, m_width, m_height), Qt::IntersectClip);
    paint(painter, QSizeF(m_width, m_height));
    painter.restore();
}

QImage GesturePatternThumbnail::image(qreal devicePixelRatio) const {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image(std::max(1, static_cast<int>(std::ceil(m_width * ratio))),
                 std::max(1, static_cast<int>(std::ceil(m_height * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QSizeF(m_width, m_height));
    return image;
}

} // namespace pellum

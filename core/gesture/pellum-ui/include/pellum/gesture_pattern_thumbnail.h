#pragma once

#include "pellum/gesture_direction.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

class QPainter;

namespace pellum {

// A gesture's direction pattern drawn as a small picture: the same rounded, axis-squared stroke as the live
// overlay, scaled to fit a fixed frame, optionally with an arrowhead where the stroke ends. Usable anywhere a
// QPainter is: a widget (GesturesImageView), an item delegate, or an image. Nothing is cached; every paint fits and
// builds afresh.
class GesturePatternThumbnail {
public:
    // Free room kept on every side of the canvas, in points; more for a stroke wider than twice that.
    static constexpr qreal padding = 6;
    // Length of one direction step of the unfitted polyline, in points.
    static constexpr qreal stepLength = 10;
    // How far beside the way out a step straight back runs, in unfitted points.
    static constexpr qreal reversalGap = stepLength / 2;

    GesturePatternThumbnail(QList<GestureDirection> pattern, qreal width, qreal height, qreal lineWidth, QColor color,
                            qreal cornerScale, bool showsArrowheads);

    const QList<GestureDirection> &pattern() const { return m_pattern; }
    qreal width() const { return m_width; }
    qreal height() const { return m_height; }
    qreal lineWidth() const { return m_lineWidth; }
    const QColor &color() const { return m_color; }
    qreal cornerScale() const { return m_cornerScale; }
    bool showsArrowheads() const { return m_showsArrowheads; }

    // The pattern's vertices, one step per direction from (0, 0), scaled uniformly into `canvas` less the padding
    // and centred in it. A step straight back is moved reversalGap beside the step before it (right of a vertical
    // one, below a horizontal one). Empty for an empty pattern.
    QList<QPointF> fittedVertices(QSizeF canvas) const;
    // The stroke as drawn on `canvas`; empty for an empty pattern.
    QPainterPath strokePath(QSizeF canvas) const;
    // The end arrowhead as (first wing, tip, second wing), when one is drawn on `canvas`.
    std::optional<std::array<QPointF, 3>> arrowhead(QSizeF canvas) const;

    // Paints a canvas of `canvas` size at the painter's origin.
    void paint(QPainter &painter, QSizeF canvas) const;
    // Paints the width x height frame centred in `area`.
    void paintCentred(QPainter &painter, const QRectF &area) const;
    // The frame as a transparent image, for icons and previews.
    QImage image(qreal devicePixelRatio = 1) const;

private:
    QList<GestureDirection> m_pattern;
    qreal m_width;
    qreal m_height;
    qreal m_lineWidth;
    QColor m_color;
    qreal m_cornerScale;
    bool m_showsArrowheads;
};

} // namespace pellum

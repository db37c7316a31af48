#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_overlay_dependencies.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace pellum {

// Paints one frame of the stroke overlay into any QPainter: a window's, or a QImage's without a display.
// A renderer is cheap; the overlay makes one per frame.
class GestureOverlayRenderer {
public:
    struct RenderInput {
        // Where the stroke is painted.
        QPainter *context = nullptr;
        // The canvas (the window's content) size.
        QSizeF size;
        // The hosting window's origin in desktop coordinates with y growing upward.
        QPointF windowOrigin;
        // The y in those coordinates that lies at y = 0 of the stroke's coordinates.
        qreal maxScreenBottom = 0;
        QList<GestureDirection> directions;
        // The stroke's corners in desktop coordinates with y growing downward, one more than `directions`.
        QList<QPointF> directionPoints;
    };

    explicit GestureOverlayRenderer(const GestureOverlayDependencies &dependencies);

    // Strokes the rounded path of the stroke with the current style. Draws nothing when the corners do not number
    // one more than the directions, or when there are no directions.
    void render(const RenderInput &input) const;

    // The rounded path that render() strokes, in the canvas's coordinates, for the given corner scale; empty when
    // render() would draw nothing. A window that cannot be translucent can shape itself to it.
    QPainterPath strokePath(const RenderInput &input, qreal cornerScale) const;

    // The stroke's corners in the canvas's own coordinates (origin at the window's top left, y downward): a pure
    // translation by the window's left and top edges.
    static QList<QPointF> canvasPoints(const RenderInput &input);

private:
    std::shared_ptr<GestureOverlayStyleProviding> m_styleProvider;
    GesturePathBuilderFactory m_pathBuilderFactory;
};

} // namespace pellum

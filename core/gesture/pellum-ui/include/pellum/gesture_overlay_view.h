#pragma once

#include "pellum/gesture_overlay_dependencies.h"
#include "pellum/gesture_overlay_recognizer_box.h"
#include "pellum/overlay_redraw_timeline.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <memory>

namespace pellum {

// Draws the stroke the user is drawing, for one overlay window. It follows the recogniser's overlay state, redraws
// what changed at most once per timeline interval while the stroke is shown and not at all while it is hidden or
// still, moves the stroke's corners from desktop coordinates into its own, and strokes the rounded path with the
// style of the moment.
//
// The view ignores the mouse; it paints only the stroke and leaves the rest of the window as the window has it
// (transparent in the overlay windows). It fills whatever geometry its window gives it.
class GestureOverlayView final : public QWidget {
    Q_OBJECT

public:
    // `windowOrigin` is the hosting window's origin in desktop coordinates with y growing upward, `maxScreenBottom`
    // the y in those coordinates at which the stroke's y = 0 lies (the largest top edge over all screens). See
    // windowOriginForGeometry() for windows placed by Qt's y-down geometry.
    GestureOverlayView(GestureRecognizerObserving &gestureRecognizer, QPointF windowOrigin, qreal maxScreenBottom,
                       GestureOverlayDependencies dependencies, QWidget *parent = nullptr);
    ~GestureOverlayView() override;

    // Maps the stroke's points from the event source's coordinates into the desktop coordinates the window's origin
    // is given in (device pixels to Qt's units, on a scaled screen). Identity by default.
    void setPointTransform(const QTransform &transform);
    const QTransform &pointTransform() const { return m_pointTransform; }

    QPointF windowOrigin() const { return m_windowOrigin; }
    qreal maxScreenBottom() const { return m_maxScreenBottom; }
    const GestureOverlayDependencies &dependencies() const { return m_dependencies; }

    // The origin to pass for a window whose geometry is given with y growing downward, in the coordinates of the
    // stroke's points, so that the stroke lands where it was drawn: (left, maxScreenBottom - bottom edge).
    static QPointF windowOriginForGeometry(const QRectF &geometry, qreal maxScreenBottom);

    // Paints the current frame onto a canvas of `size` at the painter's origin: what every redraw paints.
    void drawFrame(QPainter &painter, QSizeF size) const;

    bool isTimelinePaused() const { return m_timeline.isPaused(); }
    // The part of the view the current stroke covers, line width included; empty when nothing is drawn.
    QRect strokeBounds() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followSnapshot();
    void redraw();
    // The stroke's corners in the view's coordinates; empty when nothing can be drawn.
    QList<QPointF> drawableCorners() const;
    // The snapshot's corners in desktop coordinates.
    QList<QPointF> desktopCorners() const;
    // The box of corners[from...], widened by the line, within the view.
    QRect cornersBox(const QList<QPointF> &corners, qsizetype from) const;

    QPointF m_windowOrigin;
    qreal m_maxScreenBottom;
    GestureOverlayDependencies m_dependencies;
    QTransform m_pointTransform;
    OverlayRedrawTimeline m_timeline;
    // What the last redraw asked to be painted: the next one repaints where it differs.
    QList<QPointF> m_drawnCorners;
    QList<GestureDirection> m_drawnDirections;
    // Last, so that its subscription ends first when the view goes.
    std::unique_ptr<GestureOverlayRecognizerBox> m_gestureRecognizer;
};

} // namespace pellum

#pragma once

#include "pipeline/gesture_overlay_coordinator.h"

#include "foundation/scheduler.h"
#include "pellum/gesture_observation_token.h"
#include "pellum/gesture_overlay_dependencies.h"
#include "pellum/gesture_overlay_renderer.h"
#include "pellum/gesture_overlay_style.h"
#include "pellum/gesture_path_builder.h"
#include "pellum/gesture_recognizer_state.h"
#include "x11support/desktop_scales.h"

#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace pellum {
class GestureOverlayView;
}

namespace sorvel {

class StrokeShapeMask;

// The overlay of one screen: a borderless window above every other that covers the screen, shows the stroke being
// drawn, and never takes input: its input shape is empty, so every click goes to the window below.
//
// How it stays see-through depends on the desktop. With a compositing manager the window is translucent and only
// the stroke is painted, by the recogniser's overlay view. Without one an ARGB window would show black, so the window
// is opaque but shaped: its visible shape is the stroke itself, filled with the stroke's colour, and nothing while no
// stroke is shown; it hosts no view.
class GestureOverlayWindow final : public QWidget, public GestureOverlayWindowing {
public:
    enum class Transparency { translucent, shaped };

    // `screen` is the screen the window covers, in root coordinates and Qt's units both; the stroke's points are
    // root coordinates. `maxScreenBottom` is in Qt's units.
    GestureOverlayWindow(pellum::GestureRecognizerObserving &recognizer, const x11support::ScreenScale &screen,
                         qreal maxScreenBottom, pellum::GestureOverlayDependencies dependencies,
                         Transparency transparency);
    ~GestureOverlayWindow() override;

    // The coordinator's factory: translucent when a compositing manager runs, shaped otherwise.
    static std::unique_ptr<GestureOverlayWindowing> make(pellum::GestureRecognizerObserving &recognizer,
                                                         const QRect &screen, const QList<QRect> &allScreens,
                                                         const pellum::GestureOverlayDependencies &dependencies);
    // The live screen whose Qt geometry is `logicalScreen`, with its ratio; a screen at scale 1 when none is.
    static x11support::ScreenScale scaleOf(const QRect &logicalScreen);
    // Maps root coordinates to Qt's desktop coordinates for the windows of one screen.
    static QTransform deviceToLogical(const x11support::ScreenScale &screen);
    // The largest bottom edge over the screens (y down), or this screen's own when the list is empty.
    static qreal highestScreenEdge(const QList<QRect> &screens, const QRect &screen);

    void orderFrontRegardless() override;
    void orderOut() override;
    bool clearForCapture() override;

    // The shaped window's shape while it shows no stroke: a region that lies wholly outside the window.
    static QRegion nothingShown();

    Transparency transparency() const { return m_transparency; }
    // The shaped window's visible region for a stroke, in the window's own coordinates: the rounded path the overlay
    // paints, as wide as its line; empty without a stroke. Made whole each time: only a window that has no Xlib
    // display to keep its shape on the server is shaped from it.
    QRegion strokeRegion(const pellum::GestureOverlayState &state, const pellum::GestureOverlayStyle &style) const;
    // Shapes the window to the stroke of `state` now, from the shape it has: only the box of the stroke's changed end
    // is drawn again. The style's width holds for the whole stroke. Returns whether the stroke shows.
    bool shapeStroke(const pellum::GestureOverlayState &state, const pellum::GestureOverlayStyle &style);

private:
    void follow(const pellum::GestureOverlayState &state);
    // Shapes the window to the newest stroke.
    void applyShape();
    void sendShapeWithoutMask();
    pellum::GestureOverlayStyle currentStyle() const;
    pellum::GestureOverlayRenderer::RenderInput renderInput(const pellum::GestureOverlayState &state) const;
    // The box, in the window's units, that a stroke of `width` changed since the last shape: none when nothing did,
    // a null rectangle when there was no shape before.
    std::optional<QRect> changedBox(const QList<QPointF> &corners, const QList<pellum::GestureDirection> &directions,
                                    qreal width) const;
    // The part of `path`, stroked `width` wide, that lies in `box` (and on the screen).
    QRegion rasterise(const QPainterPath &path, qreal width, const QRect &box) const;

    x11support::ScreenScale m_screen;
    // The window's geometry in Qt's units, where the stroke's shape and the view are laid out.
    QRect m_logicalScreen;
    qreal m_maxScreenBottom = 0;
    pellum::GestureOverlayDependencies m_dependencies;
    Transparency m_transparency;
    // Translucent windows only.
    pellum::GestureOverlayView *m_view = nullptr;
    pellum::GestureObservationToken m_observation;
    bool m_ordered = false;
    bool m_strokeShown = false;
    // Shaped windows: the newest stroke, the style of the stroke on the screen, and the stroke's going, which waits
    // for the end of its turn.
    pellum::GestureOverlayState m_pendingState;
    std::optional<pellum::GestureOverlayStyle> m_strokeStyle;
    foundation::ScheduledTask m_strokeGoing;
    // The shape kept by the server; none without an Xlib display, where Qt's mask is set from a region instead.
    std::unique_ptr<StrokeShapeMask> m_mask;
    // Whether the server fills the shaped window (Qt then never paints it), and with which colour so far.
    bool m_serverFilled = false;
    std::optional<QColor> m_serverFillColor;
    // The corners, legs, width and roundness the shape was last made for; no corners while nothing is shown.
    QList<QPointF> m_shapeCorners;
    QList<pellum::GestureDirection> m_shapeDirections;
    std::pair<qreal, qreal> m_shapeStyle;
    // Where the next frame's corners are made, and the path builder of the stroke's roundness.
    QList<QPointF> m_frameCorners;
    std::unique_ptr<pellum::DefaultGesturePathBuilder> m_pathBuilder;
    // The point of the stroke's coordinates (in Qt's units) at the window's top left.
    QPointF m_canvasOrigin;
};

} // namespace sorvel

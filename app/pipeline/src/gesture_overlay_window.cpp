#include "pipeline/gesture_overlay_window.h"

#include "compositing_manager.h"
#include "server_filled_window.h"
#include "stroke_shape_mask.h"

#include "pellum/gesture_overlay_renderer.h"
#include "pellum/gesture_overlay_view.h"
#include "pellum/gesture_recognizer_observing.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace sorvel {

namespace {

constexpr Qt::WindowFlags overlayFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                         Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

} // namespace

GestureOverlayWindow::GestureOverlayWindow(pellum::GestureRecognizerObserving &recognizer,
                                           const x11support::ScreenScale &screen, qreal maxScreenBottom,
                                           pellum::GestureOverlayDependencies dependencies, Transparency transparency)
    : QWidget(nullptr, overlayFlags), m_screen(screen), m_logicalScreen(screen.logical()),
      m_maxScreenBottom(maxScreenBottom), m_dependencies(std::move(dependencies)), m_transparency(transparency) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    if (transparency == Transparency::translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    } else {
        setAutoFillBackground(true);
    }
    setGeometry(m_logicalScreen);
    {
        // Where the overlay view's canvas puts a stroke's point: the window's left edge, and its top edge in the
        // stroke's y-downward coordinates (GestureOverlayRenderer::canvasPoints).
        const QPointF origin =
            pellum::GestureOverlayView::windowOriginForGeometry(QRectF(m_logicalScreen), maxScreenBottom);
        m_canvasOrigin = QPointF(origin.x(), maxScreenBottom - (origin.y() + m_logicalScreen.height()));
    }
    if (transparency == Transparency::shaped) {
        // The shape alone shows the stroke, in one colour: the server fills what the shape uncovers, and Qt neither
        // hears of it nor repaints the window at each move.
        m_serverFilled = ServerFilledWindow::take(*this);
        m_mask = StrokeShapeMask::create(*this, m_screen.device().size());
    }

    // A shaped window shows the stroke by its shape alone, filled with the stroke's colour: a view painting the same
    // line in the same colour inside it would only repaint and flush the window every frame for nothing.
    if (transparency == Transparency::translucent) {
        m_view = new pellum::GestureOverlayView(
            recognizer, pellum::GestureOverlayView::windowOriginForGeometry(QRectF(m_logicalScreen), maxScreenBottom),
            maxScreenBottom, m_dependencies, this);
        m_view->setPointTransform(deviceToLogical(m_screen));
        m_view->setGeometry(rect());
    }

    m_observation = recognizer.observeOverlay([this](const pellum::GestureOverlayState &state) { follow(state); });
}

QRegion GestureOverlayWindow::nothingShown() {
    // An empty region would take the shape away and show the whole window; a pixel beside the window shows none of
    // it, since the server clips a window's shape to the window.
    return QRegion(-1, -1, 1, 1);
}

GestureOverlayWindow::~GestureOverlayWindow() {
    m_observation.cancel();
    m_strokeGoing.cancel();
}

std::unique_ptr<GestureOverlayWindowing>
GestureOverlayWindow::make(pellum::GestureRecognizerObserving &recognizer, const QRect &screen,
                           const QList<QRect> &allScreens, const pellum::GestureOverlayDependencies &dependencies) {
    const auto transparency = compositingManagerRunning() ? Transparency::translucent : Transparency::shaped;
    return std::make_unique<GestureOverlayWindow>(recognizer, scaleOf(screen), highestScreenEdge(allScreens, screen),
                                                  dependencies, transparency);
}

x11support::ScreenScale GestureOverlayWindow::scaleOf(const QRect &logicalScreen) {
    return x11support::DesktopScales::live()
        .screenStartingAt(logicalScreen.topLeft())
        .value_or(x11support::ScreenScale(logicalScreen, 1));
}

QTransform GestureOverlayWindow::deviceToLogical(const x11support::ScreenScale &screen) {
    // The stroke's points are root coordinates; the window and its view are laid out in Qt's logical units, scaled
    // about the screen's own origin.
    const qreal shrink = 1 / screen.ratio();
    const QPointF origin(screen.device().topLeft());
    return QTransform(shrink, 0, 0, shrink, origin.x() - origin.x() * shrink, origin.y() - origin.y() * shrink);
}

qreal GestureOverlayWindow::highestScreenEdge(const QList<QRect> &screens, const QRect &screen) {
    if (screens.isEmpty()) {
        return screen.y() + screen.height();
    }
    qreal highest = screens.front().y() + screens.front().height();
    for (const QRect &other : screens) {
        highest = std::max<qreal>(highest, other.y() + other.height());
    }
    return highest;
}

void GestureOverlayWindow::orderFrontRegardless() {
    m_ordered = true;
    // A shaped window is shown with the first stroke: without a shape it would cover the screen, and mapped before
    // it has anything to show it would only take memory for its pixels. From then on it stays mapped between strokes
    // with nothing in its shape, rather than being hidden after each stroke and shown for the next: every map and
    // unmap is several requests, a round trip, a burst of events for this program and every other client, and a
    // repaint of the whole window.
    if (m_transparency == Transparency::translucent || m_strokeShown) {
        show();
        raise();
    }
}

void GestureOverlayWindow::orderOut() {
    m_ordered = false;
    m_strokeGoing.cancel();
    hide();
}

bool GestureOverlayWindow::clearForCapture() {
    if (m_transparency == Transparency::translucent) {
        // The view clears by a repaint that Qt sends when it next paints and a compositor shows when it next
        // composes; unmapping the window is carried out by the server itself. It comes back with the next stroke.
        if (!isVisible()) {
            return false;
        }
        hide();
        return true;
    }
    if (!m_strokeShown && !m_strokeGoing.isPending()) {
        return false;
    }
    // The stroke's going would wait for the end of its turn, after whatever the turn runs meanwhile.
    m_pendingState = pellum::GestureOverlayState{};
    applyShape();
    return true;
}

pellum::GestureOverlayStyle GestureOverlayWindow::currentStyle() const {
    const auto &provider = m_dependencies.styleProvider();
    return provider ? provider->currentStyle() : pellum::DefaultGestureOverlayStyleProvider().currentStyle();
}

pellum::GestureOverlayRenderer::RenderInput
GestureOverlayWindow::renderInput(const pellum::GestureOverlayState &state) const {
    pellum::GestureOverlayRenderer::RenderInput input;
    input.size = QSizeF(m_logicalScreen.size());
    input.windowOrigin =
        pellum::GestureOverlayView::windowOriginForGeometry(QRectF(m_logicalScreen), m_maxScreenBottom);
    input.maxScreenBottom = m_maxScreenBottom;
    input.directions = state.gestureDirections;
    for (const auto &corner : state.normalizedDirectionPoints) {
        input.directionPoints.append(m_screen.toLogical(QPointF(corner.x, corner.y)));
    }
    return input;
}

QRegion GestureOverlayWindow::rasterise(const QPainterPath &path, qreal width, const QRect &box) const {
    const QRect bounds = box.intersected(QRect(QPoint(0, 0), m_logicalScreen.size()));
    if (bounds.isEmpty()) {
        return {};
    }
    // Drawn into a bitmap rather than turned into polygons: a stroke's outline is several overlapping loops, and a
    // polygon made of them gains edges of its own that fill what the stroke encloses.
    QBitmap shape(bounds.size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.translate(-bounds.topLeft());
    painter.setPen(QPen(Qt::color1, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.end();
    return QRegion(shape).translated(bounds.topLeft());
}

QRegion GestureOverlayWindow::strokeRegion(const pellum::GestureOverlayState &state,
                                           const pellum::GestureOverlayStyle &style) const {
    if (!state.isOverlayVisible) {
        return {};
    }
    // The path the overlay view paints, built the same way from the corners alone: the last corner already follows
    // the pointer, while the raw samples are published only every few moves and may lie far back along the stroke.
    const QPainterPath path =
        pellum::GestureOverlayRenderer(m_dependencies).strokePath(renderInput(state), style.cornerScale);
    if (path.isEmpty()) {
        return {};
    }
    const qreal width = std::max<qreal>(1, style.lineWidth);
    return rasterise(path, width, path.boundingRect().adjusted(-width, -width, width, width).toAlignedRect());
}

std::optional<QRect> GestureOverlayWindow::changedBox(const QList<QPointF> &corners,
                                                      const QList<pellum::GestureDirection> &directions,
                                                      qreal width) const {
    if (m_shapeCorners.isEmpty()) {
        return QRect();
    }
    // A move changes the last leg, the corner it starts from and the arc before that corner, all within the box of
    // the last corners (an arc never leaves the corner it rounds). Only that box is drawn again: the rest of the
    // stroke keeps its shape, and a long stroke costs no more per frame than a short one.
    qsizetype same = 0;
    const qsizetype shorter = std::min(corners.size(), m_shapeCorners.size());
    const qsizetype shorterLegs = std::min(directions.size(), m_shapeDirections.size());
    while (same < shorter && corners[same] == m_shapeCorners[same] &&
           (same >= shorterLegs || directions[same] == m_shapeDirections[same])) {
        ++same;
    }
    if (same == corners.size() && same == m_shapeCorners.size() && directions.size() == m_shapeDirections.size()) {
        return std::nullopt;
    }
    const qsizetype from = std::max<qsizetype>(0, same - 2);
    // The box of the corners from `from` on, before and now.
    qreal left = corners[from].x();
    qreal right = left;
    qreal top = corners[from].y();
    qreal bottom = top;
    for (const QList<QPointF> *points : std::initializer_list<const QList<QPointF> *>{&corners, &m_shapeCorners}) {
        for (qsizetype i = from; i < points->size(); ++i) {
            left = std::min(left, (*points)[i].x());
            right = std::max(right, (*points)[i].x());
            top = std::min(top, (*points)[i].y());
            bottom = std::max(bottom, (*points)[i].y());
        }
    }
    // Half the shape's width, and a pixel more for rounding, on every side.
    const qreal margin = width / 2 + 2;
    return QRectF(QPointF(left, top), QPointF(right, bottom))
        .adjusted(-margin, -margin, margin, margin)
        .toAlignedRect();
}

bool GestureOverlayWindow::shapeStroke(const pellum::GestureOverlayState &state,
                                       const pellum::GestureOverlayStyle &style) {
    if (!m_mask) {
        const QRegion region = strokeRegion(state, style);
        setMask(region.isEmpty() ? nothingShown() : region);
        return !region.isEmpty();
    }
    // The corners in the window's own units, as the overlay view paints them. The list is the one the frame before
    // last was made in, so that a frame allocates nothing for it.
    QList<QPointF> &corners = m_frameCorners;
    corners.clear();
    if (state.isOverlayVisible) {
        corners.reserve(state.normalizedDirectionPoints.size());
        for (const auto &corner : state.normalizedDirectionPoints) {
            const QPointF logical = m_screen.toLogical(QPointF(corner.x, corner.y));
            corners.append(QPointF(logical.x() - m_canvasOrigin.x(), logical.y() - m_canvasOrigin.y()));
        }
    }
    const QList<pellum::GestureDirection> &directions = state.gestureDirections;
    // A stroke has a leg from corner to corner; anything else draws nothing.
    const bool drawable = !directions.isEmpty() && corners.size() == directions.size() + 1;
    const auto showNothing = [this] {
        if (!m_shapeCorners.isEmpty()) {
            m_mask->clear();
        }
        m_shapeCorners.clear();
        m_shapeDirections.clear();
        return false;
    };
    if (!drawable) {
        return showNothing();
    }
    // Exactly the line's width: the shape is what shows, in one colour, so a margin would only widen the stroke.
    const qreal width = std::max<qreal>(1, style.lineWidth);
    const std::pair<qreal, qreal> drawnWith{width, style.cornerScale};
    if (m_shapeCorners.isEmpty() || m_shapeStyle != drawnWith) {
        // A new stroke, or another style: drawn whole, on an empty mask.
        if (!m_shapeCorners.isEmpty()) {
            m_mask->clear();
            m_shapeCorners.clear();
        }
        m_shapeStyle = drawnWith;
        m_mask->setLineWidth(x11support::nearestDevicePixel(width * m_screen.ratio()));
        // The overlay view's path, from a builder kept for the stroke rather than made for each frame.
        m_pathBuilder = std::make_unique<pellum::DefaultGesturePathBuilder>(
            style.cornerScale, std::make_shared<pellum::DefaultGestureSegmentGeometryCalculator>());
    }
    const auto changed = changedBox(corners, directions, width);
    if (!changed) {
        return true;
    }
    // The path is made only for a frame that changes the shape.
    const QPainterPath path = m_pathBuilder->path(directions, corners, pellum::squaredStart(directions, corners));
    if (path.isEmpty()) {
        return showNothing();
    }
    // A new stroke is drawn whole; the mask is empty around it.
    const QRect box =
        changed->isNull() ? path.boundingRect().adjusted(-width, -width, width, width).toAlignedRect() : *changed;
    const QTransform toDevice = QTransform::fromScale(m_screen.ratio(), m_screen.ratio());
    m_mask->redraw(path.toSubpathPolygons(toDevice), toDevice.mapRect(QRectF(box)).toAlignedRect());
    // Swapped, not copied: the old corners' list takes the next frame's.
    m_shapeCorners.swap(corners);
    m_shapeDirections = directions;
    return true;
}

void GestureOverlayWindow::follow(const pellum::GestureOverlayState &state) {
    if (m_transparency == Transparency::translucent) {
        // Windows raised after ours may have covered it: come back on top when a stroke appears.
        if (state.isOverlayVisible && !m_strokeShown && m_ordered) {
            // A capture may have taken the window off the screen.
            if (!isVisible()) {
                show();
            }
            raise();
        }
        m_strokeShown = state.isOverlayVisible;
        return;
    }
    m_pendingState = state;
    // The recogniser hands its state on once per turn of the event loop, when the turn is over: the moves handed on
    // together in a turn (the event source hands a frame's moves on at once) are shaped together, then and once. The
    // shape follows the source's frames rather than a clock of its own.
    if (m_strokeShown && !state.isOverlayVisible) {
        // The stroke goes last of all in its turn: the release that ends it runs the gesture in the same turn, and
        // the server takes the gesture's key before it redraws what the stroke covered.
        m_strokeGoing.cancel();
        m_strokeGoing = m_dependencies.scheduler().postLastInTurn([this] { applyShape(); });
        return;
    }
    applyShape();
}

void GestureOverlayWindow::sendShapeWithoutMask() {
    // The kept mask sends its shape itself; a shape set through Qt waits in Qt's connection for its next flush.
    if (!m_mask) {
        sendPendingWindowRequests();
    }
}

void GestureOverlayWindow::applyShape() {
    m_strokeGoing.cancel();
    // The style is read once per stroke, when it appears: a change in the settings shows from the next stroke on.
    if (!m_pendingState.isOverlayVisible) {
        m_strokeStyle.reset();
    } else if (!m_strokeStyle) {
        m_strokeStyle = currentStyle();
    }
    const pellum::GestureOverlayStyle style = m_strokeStyle.value_or(pellum::GestureOverlayStyle{});
    if (!shapeStroke(m_pendingState, style)) {
        m_strokeShown = false;
        sendShapeWithoutMask();
        return;
    }
    if (!m_strokeShown) {
        if (palette().color(QPalette::Window) != style.color) {
            QPalette fill = palette();
            fill.setColor(QPalette::Window, style.color);
            setPalette(fill);
        }
        if (m_serverFilled && m_serverFillColor != style.color) {
            ServerFilledWindow::fill(*this, style.color);
            m_serverFillColor = style.color;
        }
    }
    sendShapeWithoutMask();
    // Raised when the stroke appears, not at every move: each raise is a request every client hears of. Windows
    // raised after ours may have covered it since the last stroke.
    if (!m_strokeShown && m_ordered) {
        if (!isVisible()) {
            show();
        }
        raise();
    }
    m_strokeShown = true;
}

} // namespace sorvel

#include "pipeline/gesture_overlay_window.h"

#include "compositing_manager.h"
#include "server_filled_window.h"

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

namespace sorvel {

namespace {

constexpr Qt::WindowFlags overlayFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                         Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

// A little wider than the painted line, so that its anti-aliased edge is not cut.
constexpr qreal shapeMargin = 2;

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
    if (transparency == Transparency::shaped) {
        // The shape alone shows the stroke, in one colour: the server fills what the shape uncovers, and Qt neither
        // hears of it nor repaints the window at each move.
        m_serverFilled = ServerFilledWindow::take(*this);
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
    m_shapeFrame.cancel();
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
    m_shapeFrame.cancel();
    hide();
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
    const qreal width = std::max<qreal>(1, style.lineWidth) + 2 * shapeMargin;
    return rasterise(path, width, path.boundingRect().adjusted(-width, -width, width, width).toAlignedRect());
}

QRegion GestureOverlayWindow::nextShape(const pellum::GestureOverlayState &state,
                                        const pellum::GestureOverlayStyle &style) {
    const auto input = renderInput(state);
    const QList<QPointF> corners =
        state.isOverlayVisible ? pellum::GestureOverlayRenderer::canvasPoints(input) : QList<QPointF>();
    const qreal width = std::max<qreal>(1, style.lineWidth) + 2 * shapeMargin;
    const auto remember = [&](QRegion shape) {
        m_shape = std::move(shape);
        m_shapeCorners = m_shape.isEmpty() ? QList<QPointF>() : corners;
        m_shapeDirections = state.gestureDirections;
        m_shapeStyle = {width, style.cornerScale};
        return m_shape;
    };
    if (corners.isEmpty() || m_shapeCorners.isEmpty() || m_shapeStyle != std::pair(width, style.cornerScale)) {
        return remember(strokeRegion(state, style));
    }
    // A move changes the last leg, the corner it starts from and the arc before that corner, all within the box of
    // the last corners (an arc never leaves the corner it rounds). Only that box is drawn again: the rest of the
    // stroke keeps its shape, and a long stroke costs no more per frame than a short one.
    qsizetype same = 0;
    const qsizetype shorter = std::min(corners.size(), m_shapeCorners.size());
    const qsizetype shorterLegs = std::min(state.gestureDirections.size(), m_shapeDirections.size());
    while (same < shorter && corners[same] == m_shapeCorners[same] &&
           (same >= shorterLegs || state.gestureDirections[same] == m_shapeDirections[same])) {
        ++same;
    }
    if (same == corners.size() && same == m_shapeCorners.size() &&
        state.gestureDirections.size() == m_shapeDirections.size()) {
        return m_shape;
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
    const QRectF changed(QPointF(left, top), QPointF(right, bottom));
    // Half the shape's width, and a pixel more for rounding, on every side.
    const qreal margin = width / 2 + 2;
    const QRect dirty = changed.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    const QPainterPath path = pellum::GestureOverlayRenderer(m_dependencies).strokePath(input, style.cornerScale);
    if (path.isEmpty()) {
        return remember({});
    }
    return remember(m_shape.subtracted(QRegion(dirty)).united(rasterise(path, width, dirty)));
}

void GestureOverlayWindow::follow(const pellum::GestureOverlayState &state) {
    if (m_transparency == Transparency::translucent) {
        // Windows raised after ours may have covered it: come back on top when a stroke appears.
        if (state.isOverlayVisible && !m_strokeShown && m_ordered) {
            raise();
        }
        m_strokeShown = state.isOverlayVisible;
        return;
    }
    m_pendingState = state;
    // The stroke appears and goes at once; while it is shown, the window is shaped at most once a frame interval:
    // at once when the last shape is that old (moves often come in batches already), else when it will be.
    if (!state.isOverlayVisible || !m_strokeShown) {
        applyShape();
    } else if (!m_shapeFrame.isPending()) {
        const auto interval = std::chrono::duration_cast<foundation::Duration>(
            std::chrono::duration<double>(m_dependencies.timelineInterval()));
        const auto since = m_dependencies.scheduler().now() - m_shapedAt;
        if (since >= interval) {
            applyShape();
        } else {
            m_shapeFrame = m_dependencies.scheduler().schedule(interval - since, [this] { applyShape(); });
        }
    }
}

void GestureOverlayWindow::applyShape() {
    m_shapeFrame.cancel();
    m_shapedAt = m_dependencies.scheduler().now();
    const pellum::GestureOverlayStyle style = currentStyle();
    const QRegion region = nextShape(m_pendingState, style);
    if (region.isEmpty()) {
        m_strokeShown = false;
        setMask(nothingShown());
        sendPendingWindowRequests();
        return;
    }
    if (palette().color(QPalette::Window) != style.color) {
        QPalette fill = palette();
        fill.setColor(QPalette::Window, style.color);
        setPalette(fill);
    }
    if (m_serverFilled && m_serverFillColor != style.color) {
        ServerFilledWindow::fill(*this, style.color);
        m_serverFillColor = style.color;
    }
    setMask(region);
    // Nothing paints in this window while the stroke grows: the new shape must not wait for Qt's next flush.
    sendPendingWindowRequests();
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

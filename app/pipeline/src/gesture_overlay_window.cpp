#include "pipeline/gesture_overlay_window.h"

#include "compositing_manager.h"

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

GestureOverlayWindow::GestureOverlayWindow(pellum::GestureRecognizerObserving &recognizer, const QRect &screen,
                                           qreal maxScreenBottom, pellum::GestureOverlayDependencies dependencies,
                                           Transparency transparency)
    : QWidget(nullptr, overlayFlags), m_screen(screen), m_maxScreenBottom(maxScreenBottom),
      m_dependencies(std::move(dependencies)), m_transparency(transparency) {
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
    setGeometry(screen);

    m_view = new pellum::GestureOverlayView(
        recognizer, pellum::GestureOverlayView::windowOriginForGeometry(QRectF(screen), maxScreenBottom),
        maxScreenBottom, m_dependencies, this);
    m_view->setGeometry(rect());

    m_observation = recognizer.observeOverlay([this](const pellum::GestureOverlayState &state) { follow(state); });
}

GestureOverlayWindow::~GestureOverlayWindow() {
    m_observation.cancel();
    m_shapeFrame.cancel();
}

std::unique_ptr<GestureOverlayWindowing>
GestureOverlayWindow::make(pellum::GestureRecognizerObserving &recognizer, const QRect &screen,
                           const QList<QRect> &allScreens, const pellum::GestureOverlayDependencies &dependencies) {
    const auto transparency = compositingManagerRunning() ? Transparency::translucent : Transparency::shaped;
    return std::make_unique<GestureOverlayWindow>(recognizer, screen, highestScreenEdge(allScreens, screen),
                                                  dependencies, transparency);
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
    // A shaped window shows only while it has a stroke to show: without a shape it would cover the screen.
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

QRegion GestureOverlayWindow::strokeRegion(const pellum::GestureOverlayState &state,
                                           const pellum::GestureOverlayStyle &style) const {
    if (!state.isOverlayVisible) {
        return {};
    }
    // The path the overlay view paints, built the same way from the corners alone: the last corner already follows
    // the pointer, while the raw samples are published only every few moves and may lie far back along the stroke.
    pellum::GestureOverlayRenderer::RenderInput input;
    input.size = QSizeF(m_screen.size());
    input.windowOrigin = pellum::GestureOverlayView::windowOriginForGeometry(QRectF(m_screen), m_maxScreenBottom);
    input.maxScreenBottom = m_maxScreenBottom;
    input.directions = state.gestureDirections;
    for (const auto &corner : state.normalizedDirectionPoints) {
        input.directionPoints.append(QPointF(corner.x, corner.y));
    }
    const QPainterPath path = pellum::GestureOverlayRenderer(m_dependencies).strokePath(input, style.cornerScale);
    if (path.isEmpty()) {
        return {};
    }
    // Drawn into a bitmap rather than turned into polygons: a stroke's outline is several overlapping loops, and a
    // polygon made of them gains edges of its own that fill what the stroke encloses.
    const qreal width = std::max<qreal>(1, style.lineWidth) + 2 * shapeMargin;
    const QRect bounds = path.boundingRect()
                             .adjusted(-width, -width, width, width)
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), m_screen.size()));
    if (bounds.isEmpty()) {
        return {};
    }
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
    // The stroke appears and goes at once; while it is shown, the moves of one frame interval are shaped together.
    if (!state.isOverlayVisible || !m_strokeShown) {
        applyShape();
    } else if (!m_shapeFrame.isPending()) {
        const auto interval = std::chrono::duration_cast<foundation::Duration>(
            std::chrono::duration<double>(m_dependencies.timelineInterval()));
        m_shapeFrame = m_dependencies.scheduler().schedule(interval, [this] { applyShape(); });
    }
}

void GestureOverlayWindow::applyShape() {
    m_shapeFrame.cancel();
    const pellum::GestureOverlayStyle style = currentStyle();
    const QRegion region = strokeRegion(m_pendingState, style);
    if (region.isEmpty()) {
        m_strokeShown = false;
        if (isVisible()) {
            hide();
        }
        return;
    }
    if (palette().color(QPalette::Window) != style.color) {
        QPalette fill = palette();
        fill.setColor(QPalette::Window, style.color);
        setPalette(fill);
    }
    setMask(region);
    // Shown and raised when the stroke appears, not at every move: each raise is a request every client hears of.
    if (!m_strokeShown && m_ordered) {
        show();
        raise();
    }
    m_strokeShown = true;
}

} // namespace sorvel

#include "pipeline/gesture_overlay_window.h"

#include "compositing_manager.h"

#include "pellum/gesture_overlay_view.h"
#include "pellum/gesture_recognizer_observing.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPalette>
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
    : QWidget(nullptr, overlayFlags), m_screen(screen), m_dependencies(std::move(dependencies)),
      m_transparency(transparency) {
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
    hide();
}

qreal GestureOverlayWindow::currentLineWidth() const {
    const auto &provider = m_dependencies.styleProvider();
    return provider ? provider->currentStyle().lineWidth
                    : pellum::DefaultGestureOverlayStyleProvider().currentStyle().lineWidth;
}

QColor GestureOverlayWindow::currentColor() const {
    const auto &provider = m_dependencies.styleProvider();
    return provider ? provider->currentStyle().color : pellum::systemBlueColor();
}

QRegion GestureOverlayWindow::strokeRegion(const pellum::GestureOverlayState &state, qreal lineWidth) const {
    if (!state.isOverlayVisible) {
        return {};
    }
    // Only the corners, as the stroke is drawn through them: the last one already follows the pointer, while the
    // raw samples are published only every few moves and the newest of them may lie far back along the stroke.
    QList<QPointF> vertices;
    for (const auto &corner : state.normalizedDirectionPoints) {
        vertices.append(QPointF(corner.x, corner.y));
    }
    if (vertices.size() < 2) {
        return {};
    }
    QPainterPath path(vertices.front() - QPointF(m_screen.topLeft()));
    for (qsizetype i = 1; i < vertices.size(); ++i) {
        path.lineTo(vertices[i] - QPointF(m_screen.topLeft()));
    }
    QPainterPathStroker stroker;
    stroker.setWidth(std::max<qreal>(1, lineWidth) + 2 * shapeMargin);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(path);
    return QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill)
        .intersected(QRect(QPoint(0, 0), m_screen.size()));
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
    const QRegion region = strokeRegion(state, currentLineWidth());
    m_strokeShown = !region.isEmpty();
    if (!m_strokeShown) {
        hide();
        return;
    }
    QPalette fill = palette();
    fill.setColor(QPalette::Window, currentColor());
    setPalette(fill);
    setMask(region);
    if (m_ordered) {
        show();
        raise();
    }
}

} // namespace sorvel

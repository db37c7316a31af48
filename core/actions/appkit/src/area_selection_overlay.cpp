#include "area_selection_overlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace ordane {

AreaSelection::AreaSelection(QImage picture, QRect desktop, std::function<void(std::optional<QRect>)> done)
    : m_picture(std::move(picture)), m_desktop(desktop), m_done(std::move(done)) {}

QRect AreaSelection::area() const {
    if (!m_anchor) {
        return {};
    }
    // Edges between pixels: a drag from x = 200 to x = 1000 covers the 800 pixels between them.
    const int left = x11support::nearestDevicePixel(std::min(m_anchor->x(), m_current.x()));
    const int top = x11support::nearestDevicePixel(std::min(m_anchor->y(), m_current.y()));
    const int right = x11support::nearestDevicePixel(std::max(m_anchor->x(), m_current.x()));
    const int bottom = x11support::nearestDevicePixel(std::max(m_anchor->y(), m_current.y()));
    return QRect(left, top, right - left, bottom - top);
}

void AreaSelection::press(QPointF devicePoint) {
    m_anchor = devicePoint;
    m_current = devicePoint;
    repaint();
}

void AreaSelection::move(QPointF devicePoint) {
    if (m_anchor) {
        m_current = devicePoint;
        repaint();
    }
}

void AreaSelection::release(QPointF devicePoint) {
    if (!m_anchor) {
        return;
    }
    m_current = devicePoint;
    const QRect dragged = area();
    finish(dragged.width() > 1 && dragged.height() > 1 ? std::optional(dragged) : std::nullopt);
}

void AreaSelection::cancel() {
    finish(std::nullopt);
}

void AreaSelection::repaint() {
    for (const auto &window : m_windows) {
        if (window) {
            window->update();
        }
    }
}

void AreaSelection::finish(std::optional<QRect> area) {
    if (!m_done) {
        return;
    }
    auto done = std::exchange(m_done, nullptr);
    // Every window must be off the screen before the area is grabbed from it.
    for (const auto &window : std::exchange(m_windows, {})) {
        if (window) {
            window->releaseKeyboard();
            window->hide();
            window->close();
        }
    }
    done(area);
}

void AreaSelectionOverlay::select(const QImage &picture, const QRect &desktop, const x11support::DesktopScales &screens,
                                  std::function<void(std::optional<QRect>)> done) {
    auto selection = std::make_shared<AreaSelection>(picture, desktop, std::move(done));
    selection->watchPointer(x11support::PointerRootPositions::live());
    QList<x11support::ScreenScale> covered = screens.screens();
    if (covered.isEmpty()) {
        covered.append(x11support::ScreenScale(desktop, 1));
    }
    AreaSelectionOverlay *first = nullptr;
    for (const x11support::ScreenScale &screen : covered) {
        auto *window = new AreaSelectionOverlay(selection, screen);
        selection->addWindow(window);
        window->show();
        first = first ? first : window;
    }
    first->activateWindow();
    first->grabKeyboard();
}

AreaSelectionOverlay::AreaSelectionOverlay(std::shared_ptr<AreaSelection> selection,
                                           const x11support::ScreenScale &screen)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      m_selection(std::move(selection)), m_screen(screen) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setGeometry(screen.logical());
}

QPointF AreaSelectionOverlay::devicePoint(const QMouseEvent &event) const {
    // A drag that leaves this screen still reports to this window: the screen's own scale carries it on past the
    // edge.
    const QPointF fromUnits = m_screen.toDevice(event.globalPosition());
    // Qt hands the pointer over in whole units: at a fractional scale two device pixels share a unit, and the unit
    // alone would put an edge a pixel beside the one under the pointer. The server's own event says which it was;
    // one that does not lie within the unit is some other event's.
    const auto native = m_selection->devicePixelAt(static_cast<unsigned long>(event.timestamp()));
    if (native && std::abs(native->x() - fromUnits.x()) <= m_screen.ratio() &&
        std::abs(native->y() - fromUnits.y()) <= m_screen.ratio()) {
        return QPointF(*native);
    }
    return fromUnits;
}

void AreaSelectionOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect desktop = m_selection->desktop();
    // This screen's device pixels of the picture, drawn onto the window's units: at the screen's own density.
    const auto drawPart = [&](const QRect &deviceArea) {
        const QRect part = deviceArea.intersected(m_screen.device()).intersected(desktop);
        if (part.isEmpty()) {
            return;
        }
        const QRectF target = m_screen.toLogical(QRectF(part)).translated(-QPointF(m_screen.device().topLeft()));
        painter.drawImage(target, m_selection->picture(), part.translated(-desktop.topLeft()));
    };
    drawPart(m_screen.device());
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
    const QRect area = m_selection->area();
    if (!area.isEmpty()) {
        drawPart(area);
        const QRectF outline = m_screen.toLogical(QRectF(area)).translated(-QPointF(m_screen.device().topLeft()));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(outline.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void AreaSelectionOverlay::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        m_selection->cancel();
        return;
    }
    m_selection->press(devicePoint(*event));
}

void AreaSelectionOverlay::mouseMoveEvent(QMouseEvent *event) {
    m_selection->move(devicePoint(*event));
}

void AreaSelectionOverlay::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_selection->release(devicePoint(*event));
}

void AreaSelectionOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        m_selection->cancel();
    }
}

} // namespace ordane

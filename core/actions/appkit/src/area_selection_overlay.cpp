#include "area_selection_overlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ordane {

void AreaSelectionOverlay::select(const QImage &picture, const QRect &desktop,
                                  std::function<void(std::optional<QRect>)> done) {
    auto *overlay = new AreaSelectionOverlay(picture, desktop, std::move(done));
    overlay->show();
    overlay->activateWindow();
    overlay->grabKeyboard();
}

AreaSelectionOverlay::AreaSelectionOverlay(const QImage &picture, const QRect &desktop,
                                           std::function<void(std::optional<QRect>)> done)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      m_picture(picture), m_desktop(desktop), m_done(std::move(done)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setGeometry(desktop);
}

QRect AreaSelectionOverlay::selection() const {
    if (!m_anchor) {
        return {};
    }
    return QRect(*m_anchor, m_current).normalized();
}

void AreaSelectionOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
    const QRect area = selection();
    if (!area.isEmpty()) {
        painter.drawImage(area, m_picture, area);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void AreaSelectionOverlay::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        finish(std::nullopt);
        return;
    }
    m_anchor = event->position().toPoint();
    m_current = *m_anchor;
    update();
}

void AreaSelectionOverlay::mouseMoveEvent(QMouseEvent *event) {
    if (m_anchor) {
        m_current = event->position().toPoint();
        update();
    }
}

void AreaSelectionOverlay::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_anchor) {
        return;
    }
    m_current = event->position().toPoint();
    const QRect area = selection();
    finish(area.width() > 1 && area.height() > 1 ? std::optional(area.translated(m_desktop.topLeft())) : std::nullopt);
}

void AreaSelectionOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
    }
}

void AreaSelectionOverlay::finish(std::optional<QRect> area) {
    if (!m_done) {
        return;
    }
    auto done = std::exchange(m_done, nullptr);
    releaseKeyboard();
    // The overlay must be off the screen before the area is grabbed from it.
    hide();
    close();
    done(area);
}

} // namespace ordane

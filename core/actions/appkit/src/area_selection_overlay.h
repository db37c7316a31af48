#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace ordane {

// A frozen picture of the desktop over every screen, on which the user drags out the area to capture. Escape, or a
// click without a drag, cancels. Answers once with the area in root coordinates (or nothing) and then closes.
class AreaSelectionOverlay final : public QWidget {
    Q_OBJECT

public:
    static void select(const QImage &picture, const QRect &desktop, std::function<void(std::optional<QRect>)> done);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AreaSelectionOverlay(const QImage &picture, const QRect &desktop, std::function<void(std::optional<QRect>)> done);
    void finish(std::optional<QRect> area);
    QRect selection() const;

    QImage m_picture;
    QRect m_desktop;
    std::function<void(std::optional<QRect>)> m_done;
    std::optional<QPoint> m_anchor;
    QPoint m_current;
};

} // namespace ordane

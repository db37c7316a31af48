#pragma once

#include "x11support/desktop_scales.h"
#include "x11support/pointer_root_positions.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ordane {

class AreaSelection;

// A frozen picture of the desktop on which the user drags out the area to capture: one window per screen, each
// showing its screen's part of the picture, so that the whole desktop is covered whatever each screen's scale.
// Escape, or a click without a drag, cancels. Answers once with the area in root coordinates (device pixels), or
// nothing, and then closes every window.
class AreaSelectionOverlay final : public QWidget {
    Q_OBJECT

public:
    // `picture` holds the root pixels of `desktop` (root coordinates); `screens` says where Qt shows each screen.
    static void select(const QImage &picture, const QRect &desktop, const x11support::DesktopScales &screens,
                       std::function<void(std::optional<QRect>)> done);

    AreaSelectionOverlay(std::shared_ptr<AreaSelection> selection, const x11support::ScreenScale &screen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The pointer of a mouse event in root coordinates.
    QPointF devicePoint(const QMouseEvent &event) const;

    std::shared_ptr<AreaSelection> m_selection;
    x11support::ScreenScale m_screen;
};

// What the screens' windows share: the picture, the area dragged out so far, and the answer.
class AreaSelection {
public:
    AreaSelection(QImage picture, QRect desktop, std::function<void(std::optional<QRect>)> done);

    const QImage &picture() const { return m_picture; }
    const QRect &desktop() const { return m_desktop; }
    // The area between the press and the pointer, in whole device pixels; empty before a press.
    QRect area() const;

    void press(QPointF devicePoint);
    void move(QPointF devicePoint);
    // Answers with the area when it is more than a pixel each way, else with nothing.
    void release(QPointF devicePoint);
    void cancel();
    bool pressed() const { return m_anchor.has_value(); }

    void addWindow(AreaSelectionOverlay *window) { m_windows.append(window); }

    // Follows the server's pointer events while the selection is open, for the device pixel under the pointer.
    void watchPointer(std::unique_ptr<x11support::PointerRootPositions> pointer) { m_pointer = std::move(pointer); }
    // The device pixel under the pointer of the server's recent event sent at `time`.
    std::optional<QPoint> devicePixelAt(unsigned long time) const {
        return m_pointer ? m_pointer->at(time) : std::nullopt;
    }

private:
    void finish(std::optional<QRect> area);
    void repaint();

    QImage m_picture;
    QRect m_desktop;
    std::function<void(std::optional<QRect>)> m_done;
    std::optional<QPointF> m_anchor;
    QPointF m_current;
    QList<QPointer<AreaSelectionOverlay>> m_windows;
    std::unique_ptr<x11support::PointerRootPositions> m_pointer;
};

} // namespace ordane

#pragma once

#include <QPointer>
#include <QWidget>

namespace sorvel::ui {

// A ring in the accent colour around a control while it has the keyboard focus. The style marks the focus of a
// list only on its current row, faintly and under the selection's own colour, and not at all on a list without
// rows, and that of a toolbar's button with a line too faint to find on a dark desktop: a keyboard user cannot tell
// where the keys go. The ring says it for the whole control. It is drawn above the control's content (a list's row
// widgets included) and lets every click through.
class FocusRing final : public QWidget {
public:
    static constexpr qreal ringWidth = 2.0;
    static constexpr qreal cornerRadius = 4.0;

    // Rings `control` from now on; the ring is a child of the control and goes with it.
    static FocusRing *attach(QWidget &control);

    // Whether the ring shows, that is whether the control has the focus in the active window.
    bool isShowing() const { return isVisible(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QWidget &control);
    void follow();

    QPointer<QWidget> m_control;
};

} // namespace sorvel::ui

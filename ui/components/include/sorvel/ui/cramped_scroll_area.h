#pragma once

#include <QScrollArea>

namespace sorvel::ui {

// Holds a window's content and scrolls it only where the window is smaller than the content's minimum. Towards the
// window's layout it asks for what the content asks for, so where the screen has room the window keeps the
// content's minimum as its own; where it has not (a small monitor at 200 %), fitWindowToScreen lowers the window's
// minimum to the room there is, and the content keeps its own size and scrolls instead of being cut at the edge.
class CrampedScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit CrampedScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    QSize withFrame(QSize contentSize) const;
};

} // namespace sorvel::ui

#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace sorvel::ui {

// Where a top-level window goes and how small it may become, in the client area's terms (what QWidget::geometry
// and QWidget::minimumSize speak of).
struct WindowFit {
    QRect geometry;
    QSize minimumSize;

    friend bool operator==(const WindowFit &, const WindowFit &) = default;
};

// The one rule every window of the program follows: the window, with the title bar and borders the window manager
// adds around it (`decoration`), lies wholly inside `available` (the screen's area without panels), so its title
// bar can always be reached. It keeps its size and place when they fit; otherwise it shrinks to the room there is,
// never below its minimum, and moves inwards. A minimum larger than the room gives way to the room: a window that
// cannot be reached is worse than a cramped one.
WindowFit fitWindow(const QRect &geometry, const QSize &minimumSize, const QMargins &decoration,
                    const QRect &available);

// Applies the rule to a top-level widget on the screen it is on (or would open on). Before the window is first
// shown the decoration is not known yet and a title bar and thin borders are assumed; call it again once the window
// is shown to fit it with the real ones.
void fitWindowToScreen(QWidget &window);

} // namespace sorvel::ui

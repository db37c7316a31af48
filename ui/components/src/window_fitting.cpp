#include "sorvel/ui/window_fitting.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace sorvel::ui {

namespace {

// The first position from `low` on where a span of `length` ends by `high`; the low end wins when nothing fits.
int clampStart(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length + 1));
}

// Whether Qt has shown the window but knows no frame around it yet: the window manager frames a window a moment after
// it is mapped. Till then Qt takes a move to be the client area's, and the title bar would be added above it.
bool awaitsItsFrame(const QWidget &window) {
    return window.testAttribute(Qt::WA_WState_Created) && window.isVisible() &&
           !window.windowFlags().testFlag(Qt::FramelessWindowHint) && window.frameGeometry() == window.geometry();
}

QMargins decorationOf(const QWidget &window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    if (window.testAttribute(Qt::WA_WState_Created) && window.isVisible() && !awaitsItsFrame(window)) {
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    }
    const int titleBar = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    // Borders as thin window managers draw them; the real ones replace the guess once the window is framed.
    constexpr int border = 4;
    return {border, std::max(titleBar, 24), border, border};
}

const QScreen *screenOf(const QWidget &window) {
    if (window.testAttribute(Qt::WA_Moved) || window.isVisible()) {
        if (const QScreen *screen = QGuiApplication::screenAt(window.frameGeometry().center())) {
            return screen;
        }
    }
    if (const QScreen *screen = window.screen()) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

WindowFit fitWindow(const QRect &geometry, const QSize &minimumSize, const QMargins &decoration,
                    const QRect &available) {
    const QRect room = available.marginsRemoved(decoration);
    const QSize minimum = minimumSize.boundedTo(room.size()).expandedTo(QSize(0, 0));
    const QSize size = geometry.size().expandedTo(minimum).boundedTo(room.size());
    const QPoint topLeft(clampStart(geometry.left(), size.width(), room.left(), room.right()),
                         clampStart(geometry.top(), size.height(), room.top(), room.bottom()));
    return {QRect(topLeft, size), minimum};
}

void fitWindowToScreen(QWidget &window) {
    const QScreen *screen = screenOf(window);
    if (!screen) {
        return;
    }
    const QMargins decoration = decorationOf(window);
    // Before the first show pos() is where the frame's corner will be, and once framed it is the frame's corner; in
    // between Qt places the client area itself.
    const bool unframed = awaitsItsFrame(window);
    const QPoint frameToClient = unframed ? QPoint() : QPoint(decoration.left(), decoration.top());
    const QRect client(window.pos() + frameToClient, window.size());
    // What the layout asks for now counts as well (before the first show it has not set the minimum yet).
    QSize minimum = window.minimumSize();
    if (window.minimumSizeHint().isValid()) {
        minimum = minimum.expandedTo(window.minimumSizeHint());
    }
    const WindowFit fit = fitWindow(client, minimum, decoration, screen->availableGeometry());
    // From here on the minimum is set here alone, not by the layout at each change of what the window shows. Qt
    // grows a window whose minimum rises past its size: a banner shown above the content would do so, and a tiling
    // window manager that gave the window less refuses the growth. Qt would then lay the window out at a size it does
    // not have, cut off on the right with its scroll bars out of sight. The content scrolls instead.
    if (QLayout *layout = window.layout()) {
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    if (fit.minimumSize != window.minimumSize()) {
        window.setMinimumSize(fit.minimumSize);
    }
    if (fit.geometry.size() != client.size()) {
        window.resize(fit.geometry.size());
    }
    if (fit.geometry.topLeft() != client.topLeft()) {
        window.move(fit.geometry.topLeft() - frameToClient);
    }
}

} // namespace sorvel::ui

#pragma once

#include <QColor>
#include <QWidget>

namespace sorvel {

// A window of Qt's that the X server fills on its own: it paints the window's background colour wherever the
// window's shape uncovers it, and sends the program no events for the window at all (no exposures, no visibility or
// structure notices). For a window that only ever shows one colour, shaped to what it shows, this spares Qt a wake-up,
// a repaint and an image upload for every change of the shape. Does nothing off X11.
class ServerFilledWindow {
public:
    // Takes the window's events away. False when that cannot be done here (no X11, no Xlib display); Qt then
    // paints the window as usual.
    static bool take(QWidget &window);

    // The colour the server fills the window with; the part already shown is filled again.
    static void fill(QWidget &window, const QColor &color);
};

} // namespace sorvel

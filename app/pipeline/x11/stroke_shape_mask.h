#pragma once

#include <QList>
#include <QPolygonF>
#include <QRect>
#include <QSize>

#include <memory>

class QWidget;

namespace sorvel {

// The shape of a window that shows a stroke, kept by the X server as a one-bit image the size of the window: the
// server draws the stroke's lines into it with its own wide-line code, and the window's shape is set from it. Only the
// part of the stroke that changed is drawn again each time; the rest stays as it was, so a frame costs a few small
// requests and no image, region or painter on our side however long the stroke is.
class StrokeShapeMask {
public:
    // The mask of a window of `deviceSize` pixels; null without an Xlib display or the SHAPE extension.
    static std::unique_ptr<StrokeShapeMask> create(QWidget &window, QSize deviceSize);
    ~StrokeShapeMask();
    StrokeShapeMask(const StrokeShapeMask &) = delete;
    StrokeShapeMask &operator=(const StrokeShapeMask &) = delete;

    // The width of the lines drawn from now on, in device pixels.
    void setLineWidth(int width);
    // Draws `box` again from the stroke's lines (in device pixels, the window's top left at the origin) and shapes
    // the window to the whole mask. Lines outside the box are left as they were drawn.
    void redraw(const QList<QPolygonF> &lines, const QRect &box);
    // Empties the mask: the window shows nothing.
    void clear();

private:
    struct Handles;
    explicit StrokeShapeMask(std::unique_ptr<Handles> handles);
    void shapeWindow();

    std::unique_ptr<Handles> m_handles;
};

} // namespace sorvel

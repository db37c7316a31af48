#include "stroke_shape_mask.h"

#include "x11support/qt_display.h"

#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvel {

struct StrokeShapeMask::Handles {
    Display *display = nullptr;
    Window window = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    QSize size;
};

std::unique_ptr<StrokeShapeMask> StrokeShapeMask::create(QWidget &window, QSize deviceSize) {
    Display *display = x11support::qtDisplay();
    int eventBase = 0;
    int errorBase = 0;
    if (!display || deviceSize.isEmpty() || !XShapeQueryExtension(display, &eventBase, &errorBase)) {
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    handles->display = display;
    handles->window = static_cast<Window>(window.winId());
    handles->size = deviceSize;
    handles->pixmap = XCreatePixmap(display, handles->window, static_cast<unsigned int>(deviceSize.width()),
                                    static_cast<unsigned int>(deviceSize.height()), 1);
    handles->gc = XCreateGC(display, handles->pixmap, 0, nullptr);
    // Round caps and joins: the line the overlay paints, as the server draws it.
    XSetLineAttributes(display, handles->gc, 1, LineSolid, CapRound, JoinRound);
    std::unique_ptr<StrokeShapeMask> mask(new StrokeShapeMask(std::move(handles)));
    mask->clear();
    return mask;
}

StrokeShapeMask::StrokeShapeMask(std::unique_ptr<Handles> handles) : m_handles(std::move(handles)) {}

StrokeShapeMask::~StrokeShapeMask() {
    XFreeGC(m_handles->display, m_handles->gc);
    XFreePixmap(m_handles->display, m_handles->pixmap);
}

void StrokeShapeMask::setLineWidth(int width) {
    XSetLineAttributes(m_handles->display, m_handles->gc, static_cast<unsigned int>(std::max(1, width)), LineSolid,
                       CapRound, JoinRound);
}

void StrokeShapeMask::redraw(const QList<QPolygonF> &lines, const QRect &box) {
    const QRect clip = box.intersected(QRect(QPoint(0, 0), m_handles->size));
    if (clip.isEmpty()) {
        return;
    }
    Display *display = m_handles->display;
    GC gc = m_handles->gc;
    XRectangle rectangle{static_cast<short>(clip.x()), static_cast<short>(clip.y()),
                         static_cast<unsigned short>(clip.width()), static_cast<unsigned short>(clip.height())};
    XSetClipRectangles(display, gc, 0, 0, &rectangle, 1, Unsorted);
    XSetForeground(display, gc, 0);
    XFillRectangle(display, m_handles->pixmap, gc, clip.x(), clip.y(), static_cast<unsigned int>(clip.width()),
                   static_cast<unsigned int>(clip.height()));
    XSetForeground(display, gc, 1);
    std::vector<XPoint> points;
    for (const QPolygonF &line : lines) {
        points.clear();
        points.reserve(static_cast<std::size_t>(line.size()));
        for (const QPointF &point : line) {
            const XPoint rounded{static_cast<short>(std::lround(point.x())),
                                 static_cast<short>(std::lround(point.y()))};
            // A flattened curve repeats points once rounded; the server needs each only once.
            if (points.empty() || points.back().x != rounded.x || points.back().y != rounded.y) {
                points.push_back(rounded);
            }
        }
        if (points.size() == 1) {
            // A single point still shows as the line's round cap.
            points.push_back(points.front());
        }
        if (!points.empty()) {
            XDrawLines(display, m_handles->pixmap, gc, points.data(), static_cast<int>(points.size()), CoordModeOrigin);
        }
    }
    XSetClipMask(display, gc, None);
    shapeWindow();
}

void StrokeShapeMask::clear() {
    Display *display = m_handles->display;
    XSetClipMask(display, m_handles->gc, None);
    XSetForeground(display, m_handles->gc, 0);
    XFillRectangle(display, m_handles->pixmap, m_handles->gc, 0, 0, static_cast<unsigned int>(m_handles->size.width()),
                   static_cast<unsigned int>(m_handles->size.height()));
    shapeWindow();
}

void StrokeShapeMask::shapeWindow() {
    XShapeCombineMask(m_handles->display, m_handles->window, ShapeBounding, 0, 0, m_handles->pixmap, ShapeSet);
    // Nothing paints in the window while the stroke grows: the new shape must not wait for Qt's next flush.
    XFlush(m_handles->display);
}

} // namespace sorvel

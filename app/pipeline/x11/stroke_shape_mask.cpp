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

namespace stroke_mask_lines {

// Draws the runs of a line's segments that come within `reach` of `clip`. A segment farther away leaves no pixel in
// the clip, and neither does the cap a run gets at a vertex it shares with one: the lines outside are not sent.
void drawNear(Display *display, Pixmap pixmap, GC gc, std::vector<XPoint> &points, const QRect &clip, int reach) {
    const QRect near = clip.adjusted(-reach, -reach, reach, reach);
    const auto comesNear = [&](const XPoint &a, const XPoint &b) {
        return std::max<int>(a.x, b.x) >= near.left() && std::min<int>(a.x, b.x) <= near.right() &&
               std::max<int>(a.y, b.y) >= near.top() && std::min<int>(a.y, b.y) <= near.bottom();
    };
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const bool drawn = comesNear(points[i], points[i + 1]);
        if (drawn && !inRun) {
            runStart = i;
            inRun = true;
        } else if (!drawn && inRun) {
            XDrawLines(display, pixmap, gc, points.data() + runStart, static_cast<int>(i + 1 - runStart),
                       CoordModeOrigin);
            inRun = false;
        }
    }
    if (inRun) {
        XDrawLines(display, pixmap, gc, points.data() + runStart, static_cast<int>(points.size() - runStart),
                   CoordModeOrigin);
    }
}

// The server's coordinate for a point of the painted path. The painter puts a pixel's centre half a pixel in from
// its corner, the server's wide lines put it on the whole coordinate, so the server's line through x covers what the
// painter's line through x + 0.5 covers: a path point x is drawn through x - 0.5, rounded, which is x rounded down.
// A whole x, where the straight legs lie, stays x, and the server's rule for pixels on a line's edge then gives the
// painter's pixels; one that arrives a hair under the whole coordinate (after scaling) counts as whole.
short serverCoordinate(qreal painted) {
    return static_cast<short>(std::floor(painted + 1.0 / 64));
}

} // namespace stroke_mask_lines

struct StrokeShapeMask::Handles {
    Display *display = nullptr;
    Window window = 0;
    Pixmap pixmap = 0;
    // One context draws the stroke, the other clears: neither changes its colour at each frame.
    GC gc = nullptr;
    GC clearGc = nullptr;
    QSize size;
    // The points of a frame's lines, kept from one frame to the next.
    std::vector<XPoint> points;
    int lineWidth = 1;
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
    XGCValues values{};
    values.foreground = 1;
    values.line_width = 1;
    values.line_style = LineSolid;
    // Round caps and joins: the line the overlay paints, as the server draws it.
    values.cap_style = CapRound;
    values.join_style = JoinRound;
    handles->gc = XCreateGC(display, handles->pixmap,
                            GCForeground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle, &values);
    values.foreground = 0;
    handles->clearGc = XCreateGC(display, handles->pixmap, GCForeground, &values);
    std::unique_ptr<StrokeShapeMask> mask(new StrokeShapeMask(std::move(handles)));
    mask->clear();
    return mask;
}

StrokeShapeMask::StrokeShapeMask(std::unique_ptr<Handles> handles) : m_handles(std::move(handles)) {}

StrokeShapeMask::~StrokeShapeMask() {
    XFreeGC(m_handles->display, m_handles->gc);
    XFreeGC(m_handles->display, m_handles->clearGc);
    XFreePixmap(m_handles->display, m_handles->pixmap);
}

void StrokeShapeMask::setLineWidth(int width) {
    m_handles->lineWidth = std::max(1, width);
    XSetLineAttributes(m_handles->display, m_handles->gc, static_cast<unsigned int>(m_handles->lineWidth), LineSolid,
                       CapRound, JoinRound);
}

void StrokeShapeMask::redraw(const QList<QPolygonF> &lines, const QRect &box) {
    const QRect clip = box.intersected(QRect(QPoint(0, 0), m_handles->size));
    if (clip.isEmpty()) {
        return;
    }
    Display *display = m_handles->display;
    GC gc = m_handles->gc;
    // The box is cleared whole, then drawn again through a clip of its own: lines outside it stay as they were.
    XFillRectangle(display, m_handles->pixmap, m_handles->clearGc, clip.x(), clip.y(),
                   static_cast<unsigned int>(clip.width()), static_cast<unsigned int>(clip.height()));
    XRectangle rectangle{static_cast<short>(clip.x()), static_cast<short>(clip.y()),
                         static_cast<unsigned short>(clip.width()), static_cast<unsigned short>(clip.height())};
    XSetClipRectangles(display, gc, 0, 0, &rectangle, 1, Unsorted);
    std::vector<XPoint> &points = m_handles->points;
    for (const QPolygonF &line : lines) {
        points.clear();
        for (const QPointF &point : line) {
            const XPoint rounded{stroke_mask_lines::serverCoordinate(point.x()),
                                 stroke_mask_lines::serverCoordinate(point.y())};
            // A flattened curve repeats points once rounded; the server needs each only once.
            if (points.empty() || points.back().x != rounded.x || points.back().y != rounded.y) {
                points.push_back(rounded);
            }
        }
        if (points.size() == 1) {
            // A single point still shows as the line's round cap.
            points.push_back(points.front());
        }
        // Half the line and a pixel more for rounding, on every side.
        stroke_mask_lines::drawNear(display, m_handles->pixmap, gc, points, clip, m_handles->lineWidth / 2 + 2);
    }
    shapeWindow();
}

void StrokeShapeMask::clear() {
    XFillRectangle(m_handles->display, m_handles->pixmap, m_handles->clearGc, 0, 0,
                   static_cast<unsigned int>(m_handles->size.width()),
                   static_cast<unsigned int>(m_handles->size.height()));
    shapeWindow();
}

void StrokeShapeMask::shapeWindow() {
    XShapeCombineMask(m_handles->display, m_handles->window, ShapeBounding, 0, 0, m_handles->pixmap, ShapeSet);
    // Nothing paints in the window while the stroke grows: the new shape must not wait for Qt's next flush.
    XFlush(m_handles->display);
}

} // namespace sorvel

/*
 * Draws a stroke by changing the shape of a screen-sized window, not its contents. The window has
 * a plain blue background, and a one-bit pixmap says which of its pixels exist. Lines are drawn
 * into the pixmap with ones and erased with zeros, and each change shows once the pixmap is
 * applied as the bounding shape. A stroke runs through start, repeated extend and then clear.
 */
#include "floor_trail.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace floorgesture {

namespace {

// The program's frame: the moves of one are shaped together.
constexpr unsigned long frameMilliseconds = 16;
constexpr unsigned int lineWidth = 4;

unsigned long strokeBlue(Display *display) {
    XColor colour{};
    colour.red = 0;
    // X colour channels have 16 bits; multiplying by 257 stretches an 8-bit value over them, so
    // 255 becomes 65535.
    colour.green = 122 * 257;
    colour.blue = 255 * 257;
    colour.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
    return colour.pixel;
}

} // namespace

Trail::Trail(Display *display) : m_display(display) {
    const int screen = DefaultScreen(display);
    m_width = static_cast<unsigned int>(DisplayWidth(display, screen));
    m_height = static_cast<unsigned int>(DisplayHeight(display, screen));
    XSetWindowAttributes attributes{};
    // The window manager leaves such a window alone, neither framing nor placing it.
    attributes.override_redirect = True;
    attributes.background_pixel = strokeBlue(display);
    m_window = XCreateWindow(display, RootWindow(display, screen), 0, 0, m_width, m_height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // Clicks go through to the windows below.
    XShapeCombineRectangles(display, m_window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    m_pixmap = XCreatePixmap(display, m_window, m_width, m_height, 1);
    XGCValues values{};
    values.foreground = 1;
    values.line_width = static_cast<int>(lineWidth);
    values.cap_style = CapRound;
    values.join_style = JoinRound;
    m_draw = XCreateGC(display, m_pixmap, GCForeground | GCLineWidth | GCCapStyle | GCJoinStyle, &values);
    values.foreground = 0;
    m_erase = XCreateGC(display, m_pixmap, GCForeground, &values);
    // A new pixmap has undefined contents, so it is cleared before it becomes the shape. Shaping
    // before mapping keeps the whole screen from turning blue.
    XFillRectangle(display, m_pixmap, m_erase, 0, 0, m_width, m_height);
    XShapeCombineMask(display, m_window, ShapeBounding, 0, 0, m_pixmap, ShapeSet);
    XMapRaised(display, m_window);
    XFlush(display);
}

// The display is borrowed and must still be open here.
Trail::~Trail() {
    XFreeGC(m_display, m_draw);
    XFreeGC(m_display, m_erase);
    XFreePixmap(m_display, m_pixmap);
    XDestroyWindow(m_display, m_window);
}

void Trail::start(int x, int y) {
    m_pending.assign(1, XPoint{static_cast<short>(x), static_cast<short>(y)});
    // Zero marks that no frame has begun, so the first move is drawn at once.
    m_frameStart = 0;
}

void Trail::extend(int x, int y, unsigned long time) {
    if (m_pending.empty()) {
        return;
    }
    m_pending.push_back(XPoint{static_cast<short>(x), static_cast<short>(y)});
    // Moves within 16 ms of the last drawing only collect: after one at 1000, a move at 1010 waits
    // and one at 1016 draws both.
    if (m_frameStart != 0 && time - m_frameStart < frameMilliseconds) {
        return;
    }
    m_frameStart = time;
    XDrawLines(m_display, m_pixmap, m_draw, m_pending.data(), static_cast<int>(m_pending.size()), CoordModeOrigin);
    // The last point stays as the start of the next line, which keeps the trail unbroken.
    m_pending.erase(m_pending.begin(), m_pending.end() - 1);
    shape();
    m_shown = true;
}

void Trail::clear() {
    // Points still waiting for a frame are dropped, and extend does nothing until the next start.
    m_pending.clear();
    if (!m_shown) {
        return;
    }
    XFillRectangle(m_display, m_pixmap, m_erase, 0, 0, m_width, m_height);
    shape();
    m_shown = false;
}

void Trail::shape() {
    XShapeCombineMask(m_display, m_window, ShapeBounding, 0, 0, m_pixmap, ShapeSet);
    XFlush(m_display);
}

} // namespace floorgesture

#pragma once
// The stroke's trail as the program's overlay shows it without a compositing manager, for the toolkit floor to
// draw: a window over the whole screen, filled with the stroke's colour and shaped to the trail, whose shape the
// server keeps as a one-bit image. The trail's lines go into that image with the server's wide-line code (4 pixels,
// round caps and joins) and the window is shaped to it, once per frame of moves; the release empties it.
#include <X11/Xlib.h>

#include <vector>

namespace floorgesture {

class Trail {
public:
    // Maps the window, showing nothing yet.
    explicit Trail(Display *display);
    ~Trail();
    Trail(const Trail &) = delete;
    Trail &operator=(const Trail &) = delete;

    // A press starts the trail at its point.
    void start(int x, int y);
    // A move of the pointer, at the server's time `time` (milliseconds): the trail shows it with the moves
    // before it once a frame has passed since it was last shaped.
    void extend(int x, int y, unsigned long time);
    // Takes the trail away.
    void clear();

private:
    void shape();

    Display *m_display;
    Window m_window = 0;
    Pixmap m_pixmap = 0;
    GC m_draw = nullptr;
    GC m_erase = nullptr;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    // The last point drawn, then the moves not drawn yet.
    std::vector<XPoint> m_pending;
    unsigned long m_frameStart = 0;
    bool m_shown = false;
};

} // namespace floorgesture

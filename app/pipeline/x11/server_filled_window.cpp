/*
 * Fills a Qt window by setting its X background pixel, worked out from the window's own visual,
 * after dropping the events this client had selected on it.
 */
#include "server_filled_window.h"

#include "x11support/qt_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace sorvel {

namespace {

// One 8-bit channel scaled into the bits of `mask`.
unsigned long channel(int value, unsigned long mask) {
    // std::countr_zero gives the full bit width for zero, and shifting by that much is undefined.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    // Adding 127 rounds to nearest: 128 under mask 0xF800 has maximum 31, so 4095 / 255 gives 16,
    // shifted by 11 to 0x8000.
    return ((static_cast<unsigned long>(value) * maximum + 127) / 255) << shift;
}

} // namespace

bool ServerFilledWindow::take(QWidget &window) {
    Display *display = x11support::qtDisplay();
    if (!display) {
        return false;
    }
    // The server keeps one event mask per client and window, so this replaces only the mask of
    // Qt's connection.
    XSelectInput(display, static_cast<Window>(window.winId()), NoEventMask);
    XFlush(display);
    return true;
}

void ServerFilledWindow::fill(QWidget &window, const QColor &color) {
    Display *display = x11support::qtDisplay();
    if (!display) {
        return;
    }
    const auto id = static_cast<Window>(window.winId());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, id, &attributes) || !attributes.visual) {
        return;
    }
    const Visual *visual = attributes.visual;
    unsigned long pixel = 0;
    if (visual->c_class == TrueColor) {
        pixel = channel(color.red(), visual->red_mask) | channel(color.green(), visual->green_mask) |
                channel(color.blue(), visual->blue_mask);
    } else {
        // Xlib's components are 16 bits wide; 255 * 257 is exactly 65535.
        XColor wanted;
        wanted.red = static_cast<unsigned short>(color.red() * 257);
        wanted.green = static_cast<unsigned short>(color.green() * 257);
        wanted.blue = static_cast<unsigned short>(color.blue() * 257);
        wanted.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(display, attributes.colormap, &wanted)) {
            return;
        }
        pixel = wanted.pixel;
    }
    // A new background leaves the pixels already shown alone; the clear repaints them.
    XSetWindowBackground(display, id, pixel);
    XClearWindow(display, id);
    XFlush(display);
}

} // namespace sorvel

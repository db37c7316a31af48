/*
 * Copies a part of the root window into an opaque 32-bit image, with X errors caught by a trap
 * held for the whole call. A null image stands for every failure: no display, no overlap with the
 * root, or a refused request.
 */
#include "x11support/root_pixels.h"

#include "x11support/error_trap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstring>

namespace x11support {

namespace {

// The 8-bit value of one colour channel of a pixel, given the channel's mask in the visual.
int channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would make the shift as wide as the type and the maximum zero, which the
    // division below cannot take.
    if (mask == 0) {
        return 0;
    }
    // Scales to the full 0 to 255 range: mask 0xf800 gives shift 11 and maximum 31, so a channel
    // value of 16 becomes 16 * 255 / 31 = 131.
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / maximum);
}

} // namespace

QImage rootPixels(Display *display, unsigned long root, const QRect &area) {
    if (!display) {
        return {};
    }
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes) || trap.sync()) {
        return {};
    }
    // XGetImage fails for a rectangle that reaches past the root. The picture has the clipped
    // size, so an area 100 wide at x = -10 yields at most 90 columns, starting at x = 0.
    const QRect shown = area.intersected(QRect(0, 0, attributes.width, attributes.height));
    if (shown.isEmpty()) {
        return {};
    }
    XImage *image = XGetImage(display, root, shown.x(), shown.y(), static_cast<unsigned>(shown.width()),
                              static_cast<unsigned>(shown.height()), AllPlanes, ZPixmap);
    if (trap.sync() || !image) {
        if (image) {
            XDestroyImage(image);
        }
        return {};
    }
    QImage picture(shown.size(), QImage::Format_RGB32);
    // With these masks and byte orders a pixel in the image already has the layout of a QRgb.
    const bool native = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                        image->blue_mask == 0xff && image->byte_order == LSBFirst &&
                        std::endian::native == std::endian::little;
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        if (native) {
            // Row by row, because bytes_per_line may include padding.
            std::memcpy(line, image->data + static_cast<qsizetype>(y) * image->bytes_per_line,
                        static_cast<size_t>(shown.width()) * sizeof(QRgb));
            for (int x = 0; x < shown.width(); ++x) {
                // The server need not set the unused top byte, and Format_RGB32 expects 0xff
                // there.
                line[x] |= 0xff000000u;
            }
            continue;
        }
        for (int x = 0; x < shown.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                           channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

} // namespace x11support

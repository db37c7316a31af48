#pragma once

#include <QImage>
#include <QRect>

typedef struct _XDisplay Display;

namespace x11support {

// The pixels the server shows in `area` of the root window, in root coordinates (device pixels), one image pixel
// per device pixel. The area is clipped to the root window first; a null image when nothing of it is left or the
// server refuses.
QImage rootPixels(Display *display, unsigned long root, const QRect &area);

} // namespace x11support

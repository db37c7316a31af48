#pragma once

// Xlib's own name for its display, without its macros, which break Qt's headers included after them.
typedef struct _XDisplay Display;

namespace x11support {

// The Xlib display of Qt's own connection to the X server; null when the program runs no Qt GUI application or runs
// on another platform than X11. Requests on it go out with Qt's and need no round trip of their own.
Display *qtDisplay();

} // namespace x11support

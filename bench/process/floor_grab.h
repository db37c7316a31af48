#pragma once
// The right-button grab as the benchmark's helper programs make it, and the posting of Alt+Left (the preset Back's
// keys) with XTest that the floor programs do on each release.
#include <X11/Xlib.h>

namespace floorgesture {

// Grabs the right button on the root window for `eventMask`, without freezing the pointer; false when another
// client holds it. With `keep` false the grab is let go in the same batch: the button is only tried.
bool grabRightButton(Display *display, long eventMask, bool keep);
// Opens the display and grabs the right button for its presses, moves and releases, then says "grabbed" on
// standard output; none, after saying why on standard error, when either fails.
Display *openWithRightButtonGrabbed();
// Posts Alt+Left and flushes.
void postBack(Display *display);

} // namespace floorgesture

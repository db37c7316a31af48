#pragma once
// What the two floor programs of the whole-process benchmark share: the right-button grab on the root window and the
// posting of Alt+Left (the preset Back's keys) with XTest.
#include <X11/Xlib.h>

namespace floorgesture {

// Grabs the right button on the root window, without freezing the pointer; false when another client holds it.
bool grabRightButton(Display *display);
// Posts Alt+Left and flushes.
void postBack(Display *display);

} // namespace floorgesture

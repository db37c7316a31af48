#include "floor_grab.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace floorgesture {

namespace {

// Set by the error handler while the grab is checked; the floor programs are single-threaded.
bool grabRefused = false;

int recordError(Display *, XErrorEvent *error) {
    if (error->error_code == BadAccess) {
        grabRefused = true;
    }
    return 0;
}

} // namespace

bool grabRightButton(Display *display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        return false;
    }
    grabRefused = false;
    XErrorHandler previous = XSetErrorHandler(recordError);
    XGrabButton(display, Button3, AnyModifier, DefaultRootWindow(display), False,
                ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None, None);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !grabRefused;
}

void postBack(Display *display) {
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode left = XKeysymToKeycode(display, XK_Left);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, left, True, CurrentTime);
    XTestFakeKeyEvent(display, left, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XFlush(display);
}

} // namespace floorgesture

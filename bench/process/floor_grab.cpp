/*
 * Takes the right button on the root window and posts key presses through XTest. Xlib reports a
 * refused grab only through its error handler, so the grab swaps in a handler that sets a flag,
 * waits for the server and then reads the flag.
 */
#include "floor_grab.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

namespace floorgesture {

namespace {

// Set by the error handler while a grab is checked; the helper programs are single-threaded.
bool grabRefused = false;

// Returning lets the program go on, where Xlib's default handler would exit. Errors other than
// BadAccess are dropped and do not count as a refusal.
int recordError(Display *, XErrorEvent *error) {
    if (error->error_code == BadAccess) {
        grabRefused = true;
    }
    return 0;
}

} // namespace

bool grabRightButton(Display *display, long eventMask, bool keep) {
    grabRefused = false;
    const XErrorHandler previous = XSetErrorHandler(recordError);
    const Window root = DefaultRootWindow(display);
    XGrabButton(display, Button3, AnyModifier, root, False, static_cast<unsigned int>(eventMask), GrabModeAsync,
                GrabModeAsync, None, None);
    if (!keep) {
        XUngrabButton(display, Button3, AnyModifier, root);
    }
    // XGrabButton gets no reply, so a refusal is known only once the server has handled the
    // request. This wait must come before the old handler is restored.
    XSync(display, False);
    XSetErrorHandler(previous);
    return !grabRefused;
}

Display *openWithRightButtonGrabbed() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return nullptr;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTEST extension\n");
        return nullptr;
    }
    if (!grabRightButton(display, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, true)) {
        std::fprintf(stderr, "another program holds the right button\n");
        return nullptr;
    }
    std::printf("grabbed\n");
    // Output to a pipe is buffered, so without the flush a waiting reader would not see the line
    // yet.
    std::fflush(stdout);
    return display;
}

void postBack(Display *display) {
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode left = XKeysymToKeycode(display, XK_Left);
    // Alt goes down first and comes up last, so that Left is pressed and released while Alt is
    // held.
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, left, True, CurrentTime);
    XTestFakeKeyEvent(display, left, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XFlush(display);
}

} // namespace floorgesture

// The least a program can do to turn a right-button stroke into a key press, for the whole-process benchmark
// (bench/process/run.sh) to set the program's figures beside: it grabs the right button on the root window, reads
// every move of the stroke, and on the release posts Alt+Left (the preset Back's keys) with XTest. It draws nothing
// and recognises nothing. Runs until it is killed; prints a line once its grab is in place.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

namespace {

bool grabRefused = false;

int recordError(Display *, XErrorEvent *error) {
    if (error->error_code == BadAccess) {
        grabRefused = true;
    }
    return 0;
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

} // namespace

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTEST extension\n");
        return 2;
    }
    XSetErrorHandler(recordError);
    XGrabButton(display, Button3, AnyModifier, DefaultRootWindow(display), False,
                ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None, None);
    XSync(display, False);
    if (grabRefused) {
        std::fprintf(stderr, "another program holds the right button\n");
        return 1;
    }
    std::printf("grabbed\n");
    std::fflush(stdout);
    // Every event is read, each move of a stroke included, one by one as it comes.
    for (;;) {
        XEvent next;
        XNextEvent(display, &next);
        if (next.type == ButtonRelease && next.xbutton.button == Button3) {
            postBack(display);
        }
    }
}

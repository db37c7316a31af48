// The least a program can do to turn a right-button stroke into a key press, for the whole-process benchmark
// (bench/process/run.sh) to set the program's figures beside: it grabs the right button on the root window, reads
// every move of the stroke, and on the release posts Alt+Left (the preset Back's keys) with XTest. It draws nothing
// and recognises nothing. Runs until it is killed; prints a line once its grab is in place.
#include "floor_grab.h"

int main() {
    Display *display = floorgesture::openWithRightButtonGrabbed();
    if (!display) {
        return 1;
    }
    // Every event is read, each move of a stroke included, one by one as it comes.
    for (;;) {
        XEvent next;
        XNextEvent(display, &next);
        if (next.type == ButtonRelease && next.xbutton.button == Button3) {
            floorgesture::postBack(display);
        }
    }
}

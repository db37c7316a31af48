/*
 * Polls the server's current pointer and keyboard state, then sends one synthetic release for each
 * button or key found down.
 */
#include "testing/held_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support {

unsigned int heldPointerButtons(Display *display) {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    // The mask also carries modifier bits such as Shift, which are dropped here.
    return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

void releaseHeldInput(Display *display) {
    if (!display) {
        return;
    }
    const unsigned int mask = heldPointerButtons(display);
    for (unsigned int button = 1; button <= 5; ++button) {
        // Button masks are consecutive bits, so button 3 tests Button1Mask << 2, which is
        // Button3Mask.
        if ((mask & (Button1Mask << (button - 1))) != 0) {
            XTestFakeButtonEvent(display, button, False, CurrentTime);
        }
    }
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // X keycodes start at 8; the keymap holds one bit per code, so code 38 is bit 6 of byte 4.
    for (unsigned int code = 8; code < 256; ++code) {
        if ((static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8))) != 0) {
            XTestFakeKeyEvent(display, code, False, CurrentTime);
        }
    }
    // False keeps events already queued on this connection.
    XSync(display, False);
}

} // namespace testing_support

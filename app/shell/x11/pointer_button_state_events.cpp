#include "shell/x11/pointer_button_state_events.h"

#include "x11support/qt_display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace sorvel::shell {

bool stopPointerButtonStateEvents() {
    Display *display = x11support::qtDisplay();
    if (!display) {
        return false;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
        return false;
    }
    // Only the pointer-button part of the state notices changes; the other parts keep what Qt selected.
    if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbPointerButtonMask, 0)) {
        return false;
    }
    // In effect once this returns: a click another client makes after it brings no notice.
    XSync(display, False);
    return true;
}

} // namespace sorvel::shell

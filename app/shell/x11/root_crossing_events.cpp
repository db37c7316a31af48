#include "shell/x11/root_crossing_events.h"

#include "x11support/qt_display.h"

#include <X11/Xlib.h>

namespace sorvel::shell {

bool stopRootCrossingEvents() {
    Display *display = x11support::qtDisplay();
    if (!display) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) {
        return false;
    }
    // The selection is per connection: this one replaces what Qt selected, less the crossings.
    XSelectInput(display, root, attributes.your_event_mask & ~(EnterWindowMask | LeaveWindowMask));
    // In effect once this returns.
    XSync(display, False);
    return true;
}

} // namespace sorvel::shell

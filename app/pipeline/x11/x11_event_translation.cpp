/*
 * Turns an X event into the recogniser's input event, or into nothing, on which the source's
 * deliver() answers passThrough without calling its handler. No state is kept between calls, so
 * escapeKeycode must be set before Escape can be recognised.
 */
#include "x11_event_translation.h"

#include "foundation/modifier_keys.h"

#include <X11/Xlib.h>

namespace sorvel {

namespace {

constexpr unsigned int rightButton = Button3;

pellum::GestureInputEvent makeEvent(pellum::GestureInputEvent::Kind kind, int x, int y, unsigned int state) {
    return pellum::GestureInputEvent{
        kind, pellum::GesturePoint{static_cast<double>(x), static_cast<double>(y)},
        pellum::GestureModifierFlags::fromModifierKeys(foundation::modifierKeysFromX11State(state))};
}

} // namespace

std::optional<std::int64_t> X11EventTranslation::virtualKeyCode(unsigned int keycode) const {
    // Without the zero test, a keycode of 0 would match an unset escapeKeycode. With escapeKeycode
    // 9, keycode 9 gives escapeVirtualKeyCode and 10 gives nothing.
    if (escapeKeycode != 0 && keycode == escapeKeycode) {
        return escapeVirtualKeyCode;
    }
    return std::nullopt;
}

std::optional<pellum::GestureInputEvent> X11EventTranslation::translate(const XEvent &event) const {
    using Kind = pellum::GestureInputEvent::Kind;
    switch (event.type) {
    case ButtonPress:
        if (event.xbutton.button == rightButton) {
            return makeEvent(Kind::rightMouseDown(), event.xbutton.x_root, event.xbutton.y_root, event.xbutton.state);
        }
        return std::nullopt;
    case ButtonRelease:
        if (event.xbutton.button == rightButton) {
            return makeEvent(Kind::rightMouseUp(), event.xbutton.x_root, event.xbutton.y_root, event.xbutton.state);
        }
        return std::nullopt;
    // The held buttons are not checked here: any motion becomes a right drag, so only motion from
    // the right button's grab should be passed in.
    case MotionNotify:
        return makeEvent(Kind::rightMouseDragged(), event.xmotion.x_root, event.xmotion.y_root, event.xmotion.state);
    case KeyPress:
        if (const auto code = virtualKeyCode(event.xkey.keycode)) {
            return makeEvent(Kind::keyDown(*code), event.xkey.x_root, event.xkey.y_root, event.xkey.state);
        }
        return std::nullopt;
    // KeyRelease ends here too; the source tracks Escape's release itself.
    default:
        return std::nullopt;
    }
}

} // namespace sorvel

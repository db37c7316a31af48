#include "live_key_event_poster.h"

#include "foundation/modifier_keys.h"
#include "ordane/shortcut_text_parser.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/key_codes.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <QList>

namespace ordane {

namespace {

// The keys that produce each modifier mask, from the server's modifier map: the map, not a guess at keysyms,
// says which key gives Control or Super on this keyboard.
std::optional<QList<KeyCode>> keysForMasks(Display *display, unsigned int masks) {
    QList<KeyCode> keys;
    if (masks == 0) {
        return keys;
    }
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map) {
        return std::nullopt;
    }
    bool complete = true;
    for (int index = 0; index < 8; ++index) {
        if (!(masks & (1u << index))) {
            continue;
        }
        KeyCode found = 0;
        for (int slot = 0; slot < map->max_keypermod && found == 0; ++slot) {
            found = map->modifiermap[index * map->max_keypermod + slot];
        }
        if (found == 0) {
            complete = false;
            break;
        }
        keys.append(found);
    }
    XFreeModifiermap(map);
    if (!complete) {
        return std::nullopt;
    }
    return keys;
}

// The keys of the Shift, Control, Mod1 (Alt) and Mod4 (Super) masks that are down right now; Lock and the
// number-lock masks are states, not held keys, and are left alone.
QList<KeyCode> heldModifierKeys(Display *display) {
    QList<KeyCode> held;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map) {
        return held;
    }
    for (const int index : {ShiftMapIndex, ControlMapIndex, Mod1MapIndex, Mod4MapIndex}) {
        for (int slot = 0; slot < map->max_keypermod; ++slot) {
            const KeyCode code = map->modifiermap[index * map->max_keypermod + slot];
            if (code != 0 && (keys[code / 8] & (1 << (code % 8))) && !held.contains(code)) {
                held.append(code);
            }
        }
    }
    XFreeModifiermap(map);
    return held;
}

} // namespace

bool LiveKeyEventPoster::postKeyStroke(quint16 keyCode, ActionModifiers modifiers) {
    if (!m_connection || m_connection->isBroken()) {
        return false;
    }
    Display *display = m_connection->display();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        return false;
    }
    // Everything is looked up first: a stroke either goes out whole or not at all. The fn modifier has no key on
    // this keyboard, and the bare key means something else: F11 without fn toggles full screen in the focused
    // program instead of showing the desktop.
    if (modifiers.contains(ActionModifiers::secondaryFn())) {
        return false;
    }
    const auto keysym = x11support::keysymForVirtualKey(keyCode);
    if (!keysym) {
        return false;
    }
    const KeyCode key = XKeysymToKeycode(display, *keysym);
    if (key == 0) {
        return false;
    }
    const auto modifierKeyCodes = keysForMasks(display, foundation::x11StateFromModifierKeys(modifierKeys(modifiers)));
    if (!modifierKeyCodes) {
        return false;
    }

    x11support::ErrorTrap trap(display);
    // A modifier the user still holds (the one a gesture required, say) would join the stroke and change what it
    // does: Ctrl+T must not arrive as Ctrl+Alt+T. Such keys are let go first; they are never pressed again, so
    // nothing can stay stuck.
    for (const KeyCode held : heldModifierKeys(display)) {
        if (!modifierKeyCodes->contains(held)) {
            XTestFakeKeyEvent(display, held, False, CurrentTime);
        }
    }
    for (const KeyCode modifier : *modifierKeyCodes) {
        XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    for (auto it = modifierKeyCodes->crbegin(); it != modifierKeyCodes->crend(); ++it) {
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    }
    return !trap.sync();
}

} // namespace ordane

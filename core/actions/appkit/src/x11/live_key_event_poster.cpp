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

#include <memory>

namespace ordane {

namespace {

// The keys that produce each modifier mask, from the server's modifier map: the map, not a guess at keysyms,
// says which key gives Control or Super on this keyboard.
std::optional<QList<KeyCode>> keysForMasks(const XModifierKeymap &map, unsigned int masks) {
    QList<KeyCode> keys;
    for (int index = 0; index < 8; ++index) {
        if (!(masks & (1u << index))) {
            continue;
        }
        KeyCode found = 0;
        for (int slot = 0; slot < map.max_keypermod && found == 0; ++slot) {
            found = map.modifiermap[index * map.max_keypermod + slot];
        }
        if (found == 0) {
            return std::nullopt;
        }
        keys.append(found);
    }
    return keys;
}

// The keys of the Shift, Control, Mod1 (Alt) and Mod4 (Super) masks that are down right now; Lock and the
// number-lock masks are states, not held keys, and are left alone.
QList<KeyCode> heldModifierKeys(Display *display, const XModifierKeymap &map) {
    QList<KeyCode> held;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (const int index : {ShiftMapIndex, ControlMapIndex, Mod1MapIndex, Mod4MapIndex}) {
        for (int slot = 0; slot < map.max_keypermod; ++slot) {
            const KeyCode code = map.modifiermap[index * map.max_keypermod + slot];
            if (code != 0 && (keys[code / 8] & (1 << (code % 8))) && !held.contains(code)) {
                held.append(code);
            }
        }
    }
    return held;
}

struct ModifierMapDeleter {
    void operator()(XModifierKeymap *map) const { XFreeModifiermap(map); }
};

} // namespace

bool LiveKeyEventPoster::postKeyStroke(quint16 keyCode, ActionModifiers modifiers) {
    if (!m_connection || m_connection->isBroken()) {
        return false;
    }
    Display *display = m_connection->display();
    // Asked once: an X server's extensions do not change while it runs, and each question is a round trip.
    if (!m_hasXTest) {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        m_hasXTest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    }
    if (!*m_hasXTest) {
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
    // One modifier map serves both the stroke's modifiers and the held ones: it is read fresh for every stroke, since
    // the user may remap the keys at any time.
    const std::unique_ptr<XModifierKeymap, ModifierMapDeleter> map(XGetModifierMapping(display));
    if (!map) {
        return false;
    }
    const auto modifierKeyCodes = keysForMasks(*map, foundation::x11StateFromModifierKeys(modifierKeys(modifiers)));
    if (!modifierKeyCodes) {
        return false;
    }

    x11support::ErrorTrap trap(display);
    // A modifier the user still holds (the one a gesture required, say) would join the stroke and change what it
    // does: Ctrl+T must not arrive as Ctrl+Alt+T. Such keys are let go first; they are never pressed again, so
    // nothing can stay stuck.
    for (const KeyCode held : heldModifierKeys(display, *map)) {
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

#include "live_key_event_poster.h"

#include "foundation/modifier_keys.h"
#include "ordane/shortcut_text_parser.h"

#include <QList>
#include <QSocketNotifier>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/display_connection.h"
#include "x11support/key_codes.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <cstring>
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

// Which keys are down, one bit per key code, as XQueryKeymap answers.
using KeyBits = std::array<char, 32>;

// The keys of the Shift, Control, Mod1 (Alt) and Mod4 (Super) masks among those down; Lock and the number-lock
// masks are states, not held keys, and are left alone.
QList<KeyCode> heldModifierKeys(const KeyBits &keys, const XModifierKeymap &map) {
    QList<KeyCode> held;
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
using ModifierMap = std::unique_ptr<XModifierKeymap, ModifierMapDeleter>;

} // namespace

struct LiveKeyEventPoster::Keyboard {
    // The keyboard extension's event type; none when the server lacks the extension, and the modifier map is then
    // asked for every stroke.
    std::optional<int> xkbEventBase;
    // Null until read, and again after the mapping changed.
    ModifierMap modifierMap;
};

namespace {

// `eventBase` points at the keyboard extension's optional event type.
Bool isKeyboardNotification(Display *, XEvent *event, XPointer eventBase) {
    const auto &xkbEventBase = *reinterpret_cast<const std::optional<int> *>(eventBase);
    return event->type == MappingNotify || (xkbEventBase && event->type == *xkbEventBase) ? True : False;
}

} // namespace

LiveKeyEventPoster::LiveKeyEventPoster(std::shared_ptr<x11support::DisplayConnection> connection,
                                       std::shared_ptr<const foundation::ObservedModifierKeys> observedModifiers)
    : m_connection(std::move(connection)), m_observedModifiers(std::move(observedModifiers)) {}

LiveKeyEventPoster::~LiveKeyEventPoster() = default;

bool LiveKeyEventPoster::prepare() {
    if (m_hasXTest) {
        return *m_hasXTest;
    }
    Display *display = m_connection->display();
    // Asked once: an X server's extensions do not change while it runs, and each question is a round trip.
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    if (!*m_hasXTest) {
        return false;
    }
    m_keyboard = std::make_unique<Keyboard>();
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) {
        return true;
    }
    // Only changes of the mapping are followed, and they are rare. The keys held down are not: following them would
    // wake the program at every Shift or Control the user types anywhere, to save one question per stroke.
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbMapNotify, XkbAllMapComponentsMask, XkbAllMapComponentsMask);
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                          XkbAllNewKeyboardEventsMask);
    m_keyboard->xkbEventBase = eventBase;
    // Read as they arrive, so that they never pile up on the server while no stroke is posted.
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readKeyboardNotifications(); });
    return true;
}

void LiveKeyEventPoster::readKeyboardNotifications() {
    if (m_connection->isBroken()) {
        if (m_notifier) {
            m_notifier->setEnabled(false);
        }
        return;
    }
    // Only our own notifications are taken: the connection is shared, and other events are for other readers.
    // Checking reads what the socket holds without waiting.
    XEvent event;
    while (XCheckIfEvent(m_connection->display(), &event, isKeyboardNotification,
                         reinterpret_cast<XPointer>(&m_keyboard->xkbEventBase))) {
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            m_keyboard->modifierMap.reset();
            continue;
        }
        XkbEvent xkb;
        std::memcpy(&xkb, &event, sizeof event);
        switch (xkb.any.xkb_type) {
        case XkbMapNotify:
            // Xlib's own key tables (behind XKeysymToKeycode) follow only when told.
            XkbRefreshKeyboardMapping(&xkb.map);
            m_keyboard->modifierMap.reset();
            break;
        case XkbNewKeyboardNotify:
            m_keyboard->modifierMap.reset();
            break;
        default:
            break;
        }
    }
}

bool LiveKeyEventPoster::postKeyStroke(quint16 keyCode, ActionModifiers modifiers) {
    if (!m_connection || m_connection->isBroken() || !prepare()) {
        return false;
    }
    Display *display = m_connection->display();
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
    // Which keys are held is asked of the server only when a modifier may be: a report from just now that none is
    // saves the round trip, which would hold the key back until the server has answered.
    KeyBits keys{};
    const auto observed = m_observedModifiers ? m_observedModifiers->heldWithin(observationTrustedFor) : std::nullopt;
    if (!observed || *observed != 0) {
        XQueryKeymap(display, keys.data());
    }
    // Whatever the server sent so far, a remap announced since the last stroke included, is read (after the round
    // trip, if there was one, it has been read already), and only when something came is it looked through.
    // Looking through an empty queue would read the socket again, and more than once.
    if (XEventsQueued(display, QueuedAfterReading) > 0) {
        readKeyboardNotifications();
    }
    const KeyCode key = XKeysymToKeycode(display, *keysym);
    if (key == 0) {
        return false;
    }
    // One modifier map serves both the stroke's modifiers and the held ones. Without the keyboard extension no
    // remap is announced, so it is read fresh for every stroke.
    if (!m_keyboard->xkbEventBase) {
        m_keyboard->modifierMap.reset();
    }
    if (!m_keyboard->modifierMap) {
        m_keyboard->modifierMap.reset(XGetModifierMapping(display));
        if (!m_keyboard->modifierMap) {
            return false;
        }
    }
    const XModifierKeymap &map = *m_keyboard->modifierMap;
    const auto modifierKeyCodes = keysForMasks(map, foundation::x11StateFromModifierKeys(modifierKeys(modifiers)));
    if (!modifierKeyCodes) {
        return false;
    }

    // A modifier the user still holds (the one a gesture required, say) would join the stroke and change what it
    // does: Ctrl+T must not arrive as Ctrl+Alt+T. Such keys are let go first; they are never pressed again, so
    // nothing can stay stuck.
    for (const KeyCode held : heldModifierKeys(keys, map)) {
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
    // Sent without waiting for the server's answer: these requests cannot fail. Every key code comes from the
    // server's own current tables, and a fake key event has no other error. What can go wrong, a lost
    // connection, shows as soon as the flush tries to write.
    m_connection->flush();
    return !m_connection->isBroken();
}

void LiveKeyEventPoster::waitUntilTaken() {
    if (!m_connection || m_connection->isBroken() || !m_hasXTest || !*m_hasXTest) {
        return;
    }
    // The server keeps no order between its clients: what the program does next on its other connections (the
    // overlay taking the stroke away) could otherwise reach it before the keys, and the window would see the stroke
    // go before its key came. The keys are out already; only what follows waits.
    Display *display = m_connection->display();
    XSync(display, False);
    if (XEventsQueued(display, QueuedAlready) > 0) {
        // Read along with the answer, where the socket's watcher will not see them.
        readKeyboardNotifications();
    }
}

} // namespace ordane

/*
 * Turns shortcut texts held in the user defaults into passive key grabs on the root window, and
 * runs a registered handler when a grabbed key is let go. Registering a name stores its entry and
 * applies its current text; a change of that default applies it again, so each entry's grab
 * follows the stored text. Key events arrive through a socket notifier on a display connection
 * opened here. A matching press is remembered by keycode, and its release posts the handler to the
 * scheduler. Without a connection, entries are still kept but nothing is grabbed.
 */
#include "shell/x11/x11_global_shortcuts.h"

#include "foundation/modifier_keys.h"
#include "ordane/shortcut_text_parser.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/key_codes.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace sorvel::shell {

namespace {

// Caps Lock and Num Lock change nothing about a shortcut, so every combination of them is grabbed too.
const unsigned int ignoredModifierSets[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

} // namespace

X11GlobalShortcuts::X11GlobalShortcuts(UserDefaults &defaults, foundation::Scheduler &scheduler)
    : m_defaults(defaults), m_scheduler(scheduler), m_connection(x11support::DisplayConnection::open()) {
    if (m_connection) {
        m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { processEvents(); });
        // Without this a held key repeats as release/press pairs, and every repeat would toggle.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(m_connection->display(), True, &supported);
    }
    // The observer gets the name of the changed default, not of the shortcut, so each entry's key
    // is compared until one fits; changes to other defaults touch no grab.
    m_defaultsObservation = m_defaults.observe([this](const QString &name) {
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (globalShortcutKey(it.key()).name == name) {
                apply(it.key());
                return;
            }
        }
    });
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    for (const auto &entry : std::as_const(m_entries)) {
        if (entry.grab) {
            release(*entry.grab);
        }
    }
    if (m_connection) {
        m_connection->flush();
    }
}

std::optional<X11GlobalShortcuts::Grab> X11GlobalShortcuts::grabFor(const QString &shortcutText) const {
    if (!m_connection || shortcutText.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const auto stroke = ordane::parseShortcutText(shortcutText);
    // A key without modifiers is refused: grabbing it would keep that key from every other
    // program.
    if (!stroke || stroke->modifiers.isEmpty()) {
        return std::nullopt;
    }
    const auto keysym = x11support::keysymForVirtualKey(stroke->keyCode);
    if (!keysym) {
        return std::nullopt;
    }
    // Zero means that no key of the current keyboard layout produces this keysym.
    const KeyCode keycode = XKeysymToKeycode(m_connection->display(), KeySym(*keysym));
    if (keycode == 0) {
        return std::nullopt;
    }
    return Grab{keycode, foundation::x11StateFromModifierKeys(ordane::modifierKeys(stroke->modifiers))};
}

bool X11GlobalShortcuts::isGrabbed(const QString &name) const {
    const auto found = m_entries.constFind(name);
    return found != m_entries.cend() && found->grab.has_value();
}

bool X11GlobalShortcuts::take(const Grab &grab) {
    x11support::ErrorTrap trap(m_connection->display());
    for (unsigned int ignored : ignoredModifierSets) {
        XGrabKey(m_connection->display(), int(grab.keycode), grab.modifiers | ignored,
                 Window(m_connection->rootWindow()), False, GrabModeAsync, GrabModeAsync);
    }
    // XGrabKey has no reply, so a combination held by another client shows up only as an error
    // once the trap syncs. One refused variant fails the whole grab, and releasing drops the
    // variants that did succeed.
    if (trap.sync()) {
        release(grab);
        return false;
    }
    return true;
}

void X11GlobalShortcuts::release(const Grab &grab) {
    if (!m_connection) {
        return;
    }
    x11support::ErrorTrap trap(m_connection->display());
    for (unsigned int ignored : ignoredModifierSets) {
        XUngrabKey(m_connection->display(), int(grab.keycode), grab.modifiers | ignored,
                   Window(m_connection->rootWindow()));
    }
    trap.sync();
}

void X11GlobalShortcuts::apply(const QString &name) {
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        return;
    }
    // The old grab goes first, so an empty, unreadable or refused new text leaves the entry with
    // no grab rather than the former one.
    if (found->grab) {
        release(*found->grab);
        found->grab.reset();
    }
    const auto grab = grabFor(m_defaults.get(globalShortcutKey(name)));
    if (grab && take(*grab)) {
        found->grab = grab;
    }
}

foundation::ObservationToken X11GlobalShortcuts::onKeyUp(const QString &name, std::function<void()> handler) {
    m_entries.insert(name, Entry{std::move(handler), std::nullopt});
    apply(name);
    // The token looks the entry up again by name, since an iterator kept from here could be
    // invalid by then.
    return foundation::ObservationToken([this, name] {
        const auto found = m_entries.find(name);
        if (found != m_entries.end()) {
            if (found->grab) {
                release(*found->grab);
            }
            m_entries.erase(found);
        }
    });
}

void X11GlobalShortcuts::processEvents() {
    Display *display = m_connection->display();
    // Xlib may read several events from the socket at once into its own queue, where the notifier
    // can't see them, so the queue is emptied on every wake-up.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Lock bits are dropped to match the stored modifiers: Control with Num Lock is 4 | 16 =
        // 20, which masks to 4. Only the KeyPress branch uses the result.
        const unsigned int state = event.xkey.state & (ControlMask | Mod1Mask | ShiftMask | Mod4Mask);
        if (event.type == KeyPress) {
            for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
                if (it->grab && it->grab->keycode == event.xkey.keycode && it->grab->modifiers == state) {
                    m_pressed.insert(event.xkey.keycode, it.key());
                }
            }
            continue;
        }
        // People (and xdotool) often let go of the modifiers before the key, so the release is matched by the
        // key of a press that matched, whatever is still held by then.
        if (event.type != KeyRelease || !m_pressed.contains(event.xkey.keycode)) {
            continue;
        }
        // Taking the name out lets one press run the handler once at most. The entry may have been
        // removed while the key was down, hence the lookup.
        const QString name = m_pressed.take(event.xkey.keycode);
        const auto entry = m_entries.constFind(name);
        if (entry == m_entries.cend() || !entry->handler) {
            continue;
        }
        // A copy, because the entry may be erased before the posted task runs.
        auto handler = entry->handler;
        // The handler toggles recognition, which grabs and ungrabs: never inside this event loop.
        m_pending.push_back(m_scheduler.post([handler] { handler(); }));
    }
    // Tasks that are no longer pending are dropped after each batch, or the list would grow with
    // every use of a shortcut.
    std::erase_if(m_pending, [](const foundation::ScheduledTask &task) { return !task.isPending(); });
}

} // namespace sorvel::shell

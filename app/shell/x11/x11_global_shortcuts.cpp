#include "shell/x11/x11_global_shortcuts.h"

#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace sorvel::shell {

namespace {

// Caps Lock and Num Lock change nothing about a shortcut, so every combination of them is grabbed too.
const unsigned int ignoredModifierSets[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

std::optional<KeySym> keysymFor(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return KeySym(XK_a + (qtKey - Qt::Key_A));
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return KeySym(XK_0 + (qtKey - Qt::Key_0));
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return KeySym(XK_F1 + (qtKey - Qt::Key_F1));
    }
    switch (qtKey) {
    case Qt::Key_Space:
        return KeySym(XK_space);
    case Qt::Key_Comma:
        return KeySym(XK_comma);
    case Qt::Key_Period:
        return KeySym(XK_period);
    case Qt::Key_Slash:
        return KeySym(XK_slash);
    case Qt::Key_Semicolon:
        return KeySym(XK_semicolon);
    case Qt::Key_Minus:
        return KeySym(XK_minus);
    case Qt::Key_Equal:
        return KeySym(XK_equal);
    case Qt::Key_BracketLeft:
        return KeySym(XK_bracketleft);
    case Qt::Key_BracketRight:
        return KeySym(XK_bracketright);
    default:
        return std::nullopt;
    }
}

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

std::optional<X11GlobalShortcuts::Grab> X11GlobalShortcuts::grabFor(const QKeySequence &sequence) const {
    if (!m_connection || sequence.isEmpty()) {
        return std::nullopt;
    }
    const QKeyCombination combination = sequence[0];
    const auto keysym = keysymFor(int(combination.key()));
    if (!keysym) {
        return std::nullopt;
    }
    const KeyCode keycode = XKeysymToKeycode(m_connection->display(), *keysym);
    if (keycode == 0) {
        return std::nullopt;
    }
    const auto modifiers = combination.keyboardModifiers();
    unsigned int mask = 0;
    mask |= modifiers.testFlag(Qt::ControlModifier) ? ControlMask : 0;
    mask |= modifiers.testFlag(Qt::AltModifier) ? Mod1Mask : 0;
    mask |= modifiers.testFlag(Qt::ShiftModifier) ? ShiftMask : 0;
    mask |= modifiers.testFlag(Qt::MetaModifier) ? Mod4Mask : 0;
    return Grab{keycode, mask};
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
    if (found->grab) {
        release(*found->grab);
        found->grab.reset();
    }
    const auto grab = grabFor(QKeySequence(m_defaults.get(globalShortcutKey(name)), QKeySequence::PortableText));
    if (grab && take(*grab)) {
        found->grab = grab;
    }
}

foundation::ObservationToken X11GlobalShortcuts::onKeyUp(const QString &name, std::function<void()> handler) {
    m_entries.insert(name, Entry{std::move(handler), std::nullopt});
    apply(name);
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
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyRelease) {
            continue;
        }
        const unsigned int state = event.xkey.state & (ControlMask | Mod1Mask | ShiftMask | Mod4Mask);
        for (const auto &entry : std::as_const(m_entries)) {
            if (entry.grab && entry.grab->keycode == event.xkey.keycode && entry.grab->modifiers == state) {
                auto handler = entry.handler;
                // The handler toggles recognition, which grabs and ungrabs: never inside this event loop.
                m_pending.push_back(m_scheduler.post([handler] {
                    if (handler) {
                        handler();
                    }
                }));
            }
        }
    }
    std::erase_if(m_pending, [](const foundation::ScheduledTask &task) { return !task.isPending(); });
}

} // namespace sorvel::shell

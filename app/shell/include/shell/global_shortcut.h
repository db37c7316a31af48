#pragma once

#include "foundation/observation.h"
#include "sorvel/core/user_defaults.h"

#include <QString>

#include <functional>

namespace sorvel::shell {

// The recorded key combination of a named global shortcut, as the shortcut recorder writes it ("Ctrl+Alt+G");
// empty: none. No shortcut is recorded by default, so nothing is taken from other programs until the user asks.
inline DefaultsKey<QString> globalShortcutKey(const QString &name) {
    return DefaultsKey<QString>{QStringLiteral("shortcuts.") + name, QString()};
}

// Named global keyboard shortcuts: the handler runs on the GUI thread, on a later turn, each time the recorded
// combination is released, whichever window has the focus.
class GlobalShortcutRegistering {
public:
    virtual ~GlobalShortcutRegistering() = default;
    [[nodiscard]] virtual foundation::ObservationToken onKeyUp(const QString &name, std::function<void()> handler) = 0;
};

} // namespace sorvel::shell

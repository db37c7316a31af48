/*
 * Turns a set of required modifier keys into what a view can show: symbol names for icons, and one
 * line of text.
 */
#include "features/sidebar/modifier_keys_text.h"

#include "features/services/modifier_icon_strip.h"

namespace sorvel::features::sidebar {

QStringList modifierIcons(RequiredModifierKeys keys) {
    return modifierSymbolNames(keys);
}

QString modifierKeysName(RequiredModifierKeys keys, const StringLookup &strings) {
    // Handled apart because joining no names would give an empty string.
    if (keys.isEmpty()) {
        return strings.string(QStringLiteral("shared.common.value.none"), QStringLiteral("Shared"));
    }
    QStringList names;
    // Names follow the order of keys(): command then shift gives "Command + Shift". Key names are
    // fixed text; only the word for "none" is looked up.
    for (const auto key : keys.keys()) {
        switch (key) {
        case RequiredModifierKeys::Key::command:
            names << QStringLiteral("Command");
            break;
        case RequiredModifierKeys::Key::option:
            names << QStringLiteral("Option");
            break;
        case RequiredModifierKeys::Key::control:
            names << QStringLiteral("Control");
            break;
        case RequiredModifierKeys::Key::shift:
            names << QStringLiteral("Shift");
            break;
        }
    }
    return names.join(QStringLiteral(" + "));
}

} // namespace sorvel::features::sidebar

/*
 * Translates sets of modifier keys between the program's own bits, Qt's flags and the X11 state
 * mask, and spells them out for display. The conversions walk one shared table, so both directions
 * agree and a modifier absent from it is dropped. The display functions share a prefix that puts a
 * plus sign after each name; the shortcut text needs the last one, the plain name sheds it.
 */
#include "foundation/modifier_keys.h"

#include <array>

namespace foundation {

namespace {

struct ModifierMapping {
    ModifierKey key;
    Qt::KeyboardModifier qt;
    unsigned int x11Mask;
};

// The masks are X11's ControlMask, Mod1Mask, Mod4Mask and ShiftMask. Alt on Mod1 and Super on Mod4
// is the usual keyboard mapping, not something the protocol fixes.
constexpr std::array<ModifierMapping, 4> mappings{{
    {ModifierKey::command, Qt::ControlModifier, 1u << 2},
    {ModifierKey::option, Qt::AltModifier, 1u << 3},
    {ModifierKey::control, Qt::MetaModifier, 1u << 6},
    {ModifierKey::shift, Qt::ShiftModifier, 1u << 0},
}};

} // namespace

ModifierKeySet modifierKeysFromQt(Qt::KeyboardModifiers modifiers) {
    ModifierKeySet keys = 0;
    for (const auto &mapping : mappings) {
        if (modifiers.testFlag(mapping.qt)) {
            keys |= bit(mapping.key);
        }
    }
    return keys;
}

Qt::KeyboardModifiers qtModifiersFromKeys(ModifierKeySet keys) {
    Qt::KeyboardModifiers modifiers;
    for (const auto &mapping : mappings) {
        if (contains(keys, mapping.key)) {
            modifiers |= mapping.qt;
        }
    }
    return modifiers;
}

// Lock keys and pointer buttons share this field and match no entry: 0x16, which is Control with
// Caps Lock and Mod2, gives just the command key.
ModifierKeySet modifierKeysFromX11State(unsigned int state) {
    ModifierKeySet keys = 0;
    for (const auto &mapping : mappings) {
        if (state & mapping.x11Mask) {
            keys |= bit(mapping.key);
        }
    }
    return keys;
}

unsigned int x11StateFromModifierKeys(ModifierKeySet keys) {
    unsigned int state = 0;
    for (const auto &mapping : mappings) {
        if (contains(keys, mapping.key)) {
            state |= mapping.x11Mask;
        }
    }
    return state;
}

QString modifierKeyName(ModifierKey key) {
    switch (key) {
    case ModifierKey::command:
        return QStringLiteral("Ctrl");
    case ModifierKey::option:
        return QStringLiteral("Alt");
    case ModifierKey::control:
        return QStringLiteral("Super");
    case ModifierKey::shift:
        return QStringLiteral("Shift");
    }
    return {};
}

QString modifierKeysDisplayPrefix(ModifierKeySet keys) {
    // The order Linux programs print their accelerators in, Super last.
    QString prefix;
    for (const auto key : {ModifierKey::command, ModifierKey::option, ModifierKey::shift, ModifierKey::control}) {
        if (contains(keys, key)) {
            prefix += modifierKeyName(key) + QLatin1Char('+');
        }
    }
    return prefix;
}

QString modifierKeysDisplayName(ModifierKeySet keys) {
    QString name = modifierKeysDisplayPrefix(keys);
    // Takes off the trailing plus sign, so "Ctrl+Shift+" becomes "Ctrl+Shift"; an empty set has
    // none to remove.
    name.chop(name.isEmpty() ? 0 : 1);
    return name;
}

QString shortcutDisplayText(ModifierKeySet keys, const QString &keyName) {
    return modifierKeysDisplayPrefix(keys) + keyName;
}

} // namespace foundation

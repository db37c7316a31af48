#pragma once

#include <QString>
#include <Qt>

#include <cstdint>

namespace foundation {

// The program's four modifier keys, named as the gesture and action model names them.
//
// The one mapping onto this desktop, shared by the recogniser, the required modifier keys, the shortcut recorder,
// the shortcut parser and the shortcut poster, for reading and posting alike:
//
//     command  <-> the Control key   (Qt::ControlModifier, X ControlMask)  shown as "Ctrl"
//     option   <-> the Alt key       (Qt::AltModifier,     X Mod1Mask)     shown as "Alt"
//     control  <-> the Super key     (Qt::MetaModifier,    X Mod4Mask)     shown as "Super"
//     shift    <-> the Shift key     (Qt::ShiftModifier,   X ShiftMask)    shown as "Shift"
//
// Each desktop modifier maps to exactly one of the four, and back, so what the recorder reads is exactly what the
// poster presses: a recorded Super+L is posted as Super+L.
enum class ModifierKey : std::uint8_t { command = 1 << 0, option = 1 << 1, control = 1 << 2, shift = 1 << 3 };

// A set of ModifierKey values as bits.
using ModifierKeySet = std::uint8_t;

constexpr ModifierKeySet bit(ModifierKey key) {
    return static_cast<ModifierKeySet>(key);
}
constexpr bool contains(ModifierKeySet set, ModifierKey key) {
    return (set & bit(key)) != 0;
}

ModifierKeySet modifierKeysFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiersFromKeys(ModifierKeySet keys);

// X11 core-protocol state masks (ShiftMask 1, ControlMask 4, Mod1Mask 8, Mod4Mask 64), spelled out here so the
// mapping is one table; the X11 layer uses these to translate event state and to press modifiers.
ModifierKeySet modifierKeysFromX11State(unsigned int state);
unsigned int x11StateFromModifierKeys(ModifierKeySet keys);

// The name this desktop's keyboards give a modifier: "Ctrl", "Alt", "Super" or "Shift".
QString modifierKeyName(ModifierKey key);
// The names of the keys in a set in display order (Ctrl, Alt, Shift, Super), each followed by "+": the prefix of a
// shortcut as every text shown to the user writes it ("Ctrl+Shift+"). Empty for the empty set.
QString modifierKeysDisplayPrefix(ModifierKeySet keys);
// A set of keys on its own: "Ctrl+Shift"; empty for the empty set.
QString modifierKeysDisplayName(ModifierKeySet keys);
// A shortcut for display: the modifier prefix and the key's own name ("Ctrl+S", "Super+L", "Alt+Left").
QString shortcutDisplayText(ModifierKeySet keys, const QString &keyName);

} // namespace foundation

#pragma once

#include <Qt>

#include <cstdint>

namespace foundation {

// The program's four modifier keys, named as the gesture and action model names them.
//
// The one mapping onto this desktop, shared by the recogniser, the required modifier keys, the shortcut recorder
// and the shortcut poster. It follows Qt's own cross-platform convention, so that a shortcut written as "⌘T" does
// here what Control+T does in every Linux application:
//
//     command  <-> the Control key   (Qt::ControlModifier, X ControlMask)
//     option   <-> the Alt key       (Qt::AltModifier,     X Mod1Mask)
//     control  <-> the Super key     (Qt::MetaModifier,    X Mod4Mask)
//     shift    <-> the Shift key     (Qt::ShiftModifier,   X ShiftMask)
//
// Each desktop modifier maps to exactly one of the four, and back: that is how incoming events, the recorder and
// the required modifier keys read what the user holds.
//
// Posting is the one place where the table is not turned around: control posts the Control key too. Linux
// applications have no second "command" key, so the shortcuts written with ⌃ (next tab "⌃⇥", previous tab "⌃⇧⇥")
// mean Control here; Super combinations belong to the window manager and are never posted.
enum class ModifierKey : std::uint8_t { command = 1 << 0, option = 1 << 1, control = 1 << 2, shift = 1 << 3 };

// A set of ModifierKey values as bits.
using ModifierKeySet = std::uint8_t;

constexpr ModifierKeySet bit(ModifierKey key) { return static_cast<ModifierKeySet>(key); }
constexpr bool contains(ModifierKeySet set, ModifierKey key) { return (set & bit(key)) != 0; }

ModifierKeySet modifierKeysFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiersFromKeys(ModifierKeySet keys);

// X11 core-protocol state masks (ShiftMask 1, ControlMask 4, Mod1Mask 8, Mod4Mask 64), spelled out here so the
// mapping is one table; the X11 layer uses these to translate event state and to press modifiers.
ModifierKeySet modifierKeysFromX11State(unsigned int state);
unsigned int x11StateFromModifierKeys(ModifierKeySet keys);
// The X11 modifier masks whose keys a posted shortcut presses.
unsigned int x11StateForPostingModifierKeys(ModifierKeySet keys);

} // namespace foundation

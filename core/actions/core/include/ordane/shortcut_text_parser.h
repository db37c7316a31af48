#pragma once

#include "ordane/action_modifiers.h"

#include <foundation/modifier_keys.h>

#include <QChar>
#include <QString>

#include <optional>

namespace ordane {

// Reads a keyboard shortcut as the user or the shortcut recorder wrote it ("Ctrl+Shift+T", "Super+L", "alt-left",
// "⌘⇧T", "Ctrl+Page Down", "Ctrl+-") into one key stroke of the US layout.
//
// The text is read as whole tokens: modifier symbols (⌘ ⇧ ⌥ ⌃) and modifier words, separators ("+", "-" and
// blanks) and exactly one key, which comes last. The words name this desktop's keys through the one modifier
// mapping (foundation/modifier_keys.h): ctrl, control, cmd and command the Control key (⌘), alt, opt and option
// Alt (⌥), super Super (⌃), shift Shift (⇧). The key is a named key (return, enter, tab, space, delete, backspace,
// del, escape, arrows, home, end, page up/down, F1 to F20 and their symbols) or one character of the US layout. A word
// the parser does not know, a second key or no key at all make the text invalid: a shortcut that is not understood is
// never posted as some other key.
std::optional<ActionKeyStroke> parseShortcutText(const QString &text);

// The key code of one character of the US layout (letters in either case, digits, punctuation), or nothing.
std::optional<quint16> keyCode(QChar character);

// The name shown for a key code: "Enter", "Tab", "Left", "Page Down", "F5", and a character key by its upper-cased
// character ("S", "[", "1"). Nothing for keys without such a name. Every name reads back to its key.
std::optional<QString> keyDisplayName(quint16 keyCode);

// The program's modifier keys of an action's modifiers (the secondary-function key has none).
foundation::ModifierKeySet modifierKeys(ActionModifiers modifiers);

// A key stroke as every text shown to the user writes it: "Ctrl+S", "Ctrl+Shift+T", "Super+L", "Alt+Left".
// Nothing for a key without a name or a stroke with the secondary-function key.
std::optional<QString> shortcutDisplayText(const ActionKeyStroke &stroke);
// A shortcut text (as stored, in any form the parser reads) for display; a text the parser cannot read is shown as
// written.
QString shortcutDisplayText(const QString &text);

} // namespace ordane

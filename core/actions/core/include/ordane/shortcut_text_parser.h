#pragma once

#include "ordane/action_modifiers.h"

#include <QChar>
#include <QString>

#include <optional>

namespace ordane {

// Reads a keyboard shortcut as the user or the shortcut recorder wrote it ("cmd+shift+t", "⌘⇧T", "ctrl-left",
// "⌃ + ⌥ + ⇧ + ⌘ + F5", "⌘ + -") into one key stroke of the US layout.
//
// The text is read as whole tokens: modifier symbols (⌘ ⇧ ⌥ ⌃) and modifier words (command, cmd, shift, option,
// opt, alt, control, ctrl, super), separators ("+", "-" and blanks) and exactly one key, which comes last: a named
// key (return, tab, space, delete, escape, arrows, home, end, page up/down, F1 to F20 and their symbols) or one
// character of the US layout. A word the parser does not know, a second key or no key at all make the text
// invalid: a shortcut that is not understood is never posted as some other key.
std::optional<ActionKeyStroke> parseShortcutText(const QString &text);

// The key code of one character of the US layout (letters in either case, digits, punctuation), or nothing.
std::optional<quint16> keyCode(QChar character);

} // namespace ordane

#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace sorvel::ui {

// What a key press in the shortcut recorder amounts to.
struct RecordedKeyPress {
    enum class Kind {
        // A usable combination: `text` holds it.
        recorded,
        // No modifier, or a key without a name the shortcut parser reads: the press is refused.
        refused,
        // A modifier key pressed on its own: the user is still building the combination.
        modifierOnly,
    };
    Kind kind = Kind::refused;
    QString text;

    friend bool operator==(const RecordedKeyPress &, const RecordedKeyPress &) = default;
};

// The name shown for a key: the arrows, Enter, Tab, Space, Backspace, Del, Esc, Home, End, Page Up, Page Down and F1
// to F20 by their keycap names, any other key by the character of its key on the US layout, upper-cased. Shifted
// punctuation names the key it sits on ("!" is the 1 key), so that the text always names a key the shortcut parser
// knows. Nothing for keys without such a name.
std::optional<QString> shortcutKeyName(int qtKey, Qt::KeyboardModifiers modifiers);

// Turns one key press into the recorder's answer: the shortcut as every text shown to the user writes it
// ("Ctrl+Shift+K", "Super+L"), which is also the text stored and read back by the shortcut parser.
RecordedKeyPress recordKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace sorvel::ui

/*
 * Holds the recorder to a table of key presses, each with the outcome and the exact text it must
 * give. One parameterized test runs once per row: it feeds the row's key and modifiers to the
 * recorder and compares both parts of the answer. The rows cover three outcomes: a recorded text,
 * a refusal, and a modifier key pressed on its own. To cover another key, add a row; the test body
 * stays as it is.
 */
#include "sorvel/ui/shortcut_text.h"

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

// Modifiers as the desktop reports them, named as the model names them: the Control key is command, Alt option,
// Super (Meta) control.
constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
// These names follow the model, while the recorded text uses the desktop's words: option appears
// as "Alt" and control as "Super".
constexpr Qt::KeyboardModifiers option = Qt::AltModifier;
constexpr Qt::KeyboardModifiers control = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

// One row of the table. The text is empty unless the kind is recorded.
struct KeyCase {
    // Serves only to label the row in test output; it takes no part in the comparison.
    const char *name;
    int key;
    // Passed on unchanged, including the keypad flag where a row sets it.
    Qt::KeyboardModifiers modifiers;
    RecordedKeyPress::Kind kind;
    QString text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it, a failing row would be printed as raw bytes instead of its name.
void PrintTo(const KeyCase &keyCase, std::ostream *out) {
    *out << keyCase.name;
}

// Needs no setup of its own; it exists to give the test its GetParam() and to tie the table to it
// by name.
class RecordKeyPressTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RecordKeyPressTest, AnswersTheRecordedTextOrWhyNot) {
    const KeyCase &keyCase = GetParam();
    const RecordedKeyPress press = recordKeyPress(keyCase.key, keyCase.modifiers);
    // Both checks are non-fatal, so a wrong kind still lets the text be compared and a failing row
    // shows both differences.
    EXPECT_EQ(press.kind, keyCase.kind);
    EXPECT_EQ(press.text, keyCase.text);
}

using Kind = RecordedKeyPress::Kind;

// Modifiers are written in the fixed order Ctrl, Alt, Shift, Super, whatever order they are
// combined in: all four with F5 give "Ctrl+Alt+Shift+Super+F5". A shifted character is traced back
// to its key, so Key_Exclam with Shift and Control becomes "Ctrl+Shift+1" and Key_Plus becomes
// "Ctrl+Shift+=". Shift alone suffices as a modifier, but the keypad flag does not: keypad 5 by
// itself is refused, while keypad 7 with Control gives "Ctrl+7". Keypad plus with Control is
// refused, since the main block has plus only as a shifted key.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordKeyPressTest,
    ::testing::Values(
        KeyCase{"command K", Qt::Key_K, command, Kind::recorded, QStringLiteral("Ctrl+K")},
        KeyCase{"shift command K", Qt::Key_K, shift | command, Kind::recorded, QStringLiteral("Ctrl+Shift+K")},
        KeyCase{"all four with F5", Qt::Key_F5, control | option | shift | command, Kind::recorded,
                QStringLiteral("Ctrl+Alt+Shift+Super+F5")},
        KeyCase{"command space", Qt::Key_Space, command, Kind::recorded, QStringLiteral("Ctrl+Space")},
        KeyCase{"command return", Qt::Key_Return, command, Kind::recorded, QStringLiteral("Ctrl+Enter")},
        KeyCase{"command keypad enter", Qt::Key_Enter, command | Qt::KeypadModifier, Kind::recorded,
                QStringLiteral("Ctrl+Enter")},
        KeyCase{"command backspace", Qt::Key_Backspace, command, Kind::recorded, QStringLiteral("Ctrl+Backspace")},
        KeyCase{"command escape", Qt::Key_Escape, command, Kind::recorded, QStringLiteral("Ctrl+Esc")},
        KeyCase{"control tab", Qt::Key_Tab, control, Kind::recorded, QStringLiteral("Super+Tab")},
        KeyCase{"control shift tab arrives as backtab", Qt::Key_Backtab, control | shift, Kind::recorded,
                QStringLiteral("Shift+Super+Tab")},
        KeyCase{"control left with keypad flag", Qt::Key_Left, control | Qt::KeypadModifier, Kind::recorded,
                QStringLiteral("Super+Left")},
        KeyCase{"option right", Qt::Key_Right, option, Kind::recorded, QStringLiteral("Alt+Right")},
        KeyCase{"command up", Qt::Key_Up, command, Kind::recorded, QStringLiteral("Ctrl+Up")},
        KeyCase{"command down", Qt::Key_Down, command, Kind::recorded, QStringLiteral("Ctrl+Down")},
        KeyCase{"control F5", Qt::Key_F5, control, Kind::recorded, QStringLiteral("Super+F5")},
        KeyCase{"command F13", Qt::Key_F13, command, Kind::recorded, QStringLiteral("Ctrl+F13")},
        KeyCase{"command F14", Qt::Key_F14, command, Kind::recorded, QStringLiteral("Ctrl+F14")},
        KeyCase{"command F15", Qt::Key_F15, command, Kind::recorded, QStringLiteral("Ctrl+F15")},
        KeyCase{"command F16", Qt::Key_F16, command, Kind::recorded, QStringLiteral("Ctrl+F16")},
        KeyCase{"command F17", Qt::Key_F17, command, Kind::recorded, QStringLiteral("Ctrl+F17")},
        KeyCase{"command F18", Qt::Key_F18, command, Kind::recorded, QStringLiteral("Ctrl+F18")},
        KeyCase{"command F19", Qt::Key_F19, command, Kind::recorded, QStringLiteral("Ctrl+F19")},
        KeyCase{"command F20", Qt::Key_F20, command, Kind::recorded, QStringLiteral("Ctrl+F20")},
        KeyCase{"command minus", Qt::Key_Minus, command, Kind::recorded, QStringLiteral("Ctrl+-")},
        KeyCase{"shift command minus names the minus key", Qt::Key_Underscore, shift | command, Kind::recorded,
                QStringLiteral("Ctrl+Shift+-")},
        KeyCase{"shift command 1 names the 1 key", Qt::Key_Exclam, shift | command, Kind::recorded,
                QStringLiteral("Ctrl+Shift+1")},
        KeyCase{"shift command equals", Qt::Key_Plus, shift | command, Kind::recorded, QStringLiteral("Ctrl+Shift+=")},
        KeyCase{"command bracket", Qt::Key_BracketLeft, command, Kind::recorded, QStringLiteral("Ctrl+[")},
        KeyCase{"option A names the key, not the character", Qt::Key_A, option, Kind::recorded,
                QStringLiteral("Alt+A")},
        KeyCase{"command keypad 7", Qt::Key_7, command | Qt::KeypadModifier, Kind::recorded, QStringLiteral("Ctrl+7")},
        KeyCase{"K alone", Qt::Key_K, Qt::NoModifier, Kind::refused, QString()},
        KeyCase{"F5 alone", Qt::Key_F5, Qt::NoModifier, Kind::refused, QString()},
        KeyCase{"shift alone on a letter is still a modifier", Qt::Key_K, shift, Kind::recorded,
                QStringLiteral("Shift+K")},
        KeyCase{"keypad flag is no modifier", Qt::Key_5, Qt::KeypadModifier, Kind::refused, QString()},
        KeyCase{"command keypad plus has no main-block key", Qt::Key_Plus, command | Qt::KeypadModifier, Kind::refused,
                QString()},
        KeyCase{"command with a key outside the US layout", Qt::Key_Eacute, command, Kind::refused, QString()},
        KeyCase{"super L", Qt::Key_L, control, Kind::recorded, QStringLiteral("Super+L")},
        KeyCase{"command page down", Qt::Key_PageDown, command, Kind::recorded, QStringLiteral("Ctrl+Page Down")},
        KeyCase{"command home", Qt::Key_Home, command, Kind::recorded, QStringLiteral("Ctrl+Home")},
        KeyCase{"command delete", Qt::Key_Delete, command, Kind::recorded, QStringLiteral("Ctrl+Del")},
        KeyCase{"command F21 has no name", Qt::Key_F21, command, Kind::refused, QString()},
        KeyCase{"command volume key has no name", Qt::Key_VolumeUp, command, Kind::refused, QString()},
        KeyCase{"shift key on its own", Qt::Key_Shift, shift, Kind::modifierOnly, QString()},
        KeyCase{"control key on its own", Qt::Key_Control, command, Kind::modifierOnly, QString()},
        KeyCase{"super key on its own", Qt::Key_Super_L, control, Kind::modifierOnly, QString()},
        KeyCase{"alt key on its own", Qt::Key_Alt, option, Kind::modifierOnly, QString()}));

} // namespace
} // namespace sorvel::ui

/*
 * Checks the reading of shortcut texts into a key code with modifiers, and the way back to a text
 * for display. A table of texts drives the parser through one parameterised test, with rows that
 * must be refused as well as rows that must be read. The display tests compare stored texts with
 * shown ones, then send the shown names through the parser again, so a name added to one side has
 * to be known to the other.
 */
#include "ordane/shortcut_text_parser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ordane;

// Short names for the raw modifier bits, so that a row can combine them with | and be compared
// with rawValue.
constexpr auto cmd = ActionModifiers::commandBit;
constexpr auto shift = ActionModifiers::shiftBit;
constexpr auto opt = ActionModifiers::optionBit;
constexpr auto ctrl = ActionModifiers::controlBit;

// The pair holds the key code and the raw modifier bits; none means that the text must be refused.
// Refusal needs the optional, because 0 is a valid key code, that of A, and 0 is also the valid
// value for no modifiers.
struct Case {
    const char16_t *text;
    std::optional<std::pair<quint16, std::uint16_t>> expected;
};

// GoogleTest finds this by the argument's type and prints the text of a failing row. Without it
// the row would appear as raw bytes.
void PrintTo(const Case &value, std::ostream *out) {
    *out << QString::fromUtf16(value.text).toStdString();
}

class ShortcutTextParser : public ::testing::TestWithParam<Case> {};

TEST_P(ShortcutTextParser, readsWholeTokens) {
    const auto &row = GetParam();
    const auto parsed = parseShortcutText(QString::fromUtf16(row.text));
    if (!row.expected) {
        // The message is built only when the expectation fails, that is when there is a parsed
        // value to dereference.
        EXPECT_FALSE(parsed) << parsed->keyCode;
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->keyCode, row.expected->first);
    // Compares the whole set of bits, so a modifier too many fails as well as one missing.
    EXPECT_EQ(parsed->modifiers.rawValue(), row.expected->second);
}

using Stroke = std::pair<quint16, std::uint16_t>;

// Several spellings lead to one stroke: "cmd+a" style words, symbols and "ctrl+a" name the same
// modifier bit. For example "ctrl+a" gives key code 0 with cmd, while "super+l" gives 37 with
// ctrl.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortcutTextParser,
    ::testing::Values(
        // Words, symbols and blanks in any order.
        Case{u"cmd+shift+a", Stroke{0, cmd | shift}}, Case{u"⌘⇧A", Stroke{0, cmd | shift}},
        Case{u"Cmd+Shift+A", Stroke{0, cmd | shift}}, Case{u"shift + cmd + a", Stroke{0, cmd | shift}},
        Case{u"command+t", Stroke{17, cmd}}, Case{u"option+a", Stroke{0, opt}}, Case{u"opt+a", Stroke{0, opt}},
        Case{u"alt+a", Stroke{0, opt}}, Case{u"F10", Stroke{109, 0}}, Case{u"f5", Stroke{96, 0}},
        Case{u"cmd+=", Stroke{24, cmd}}, Case{u"cmd+space", Stroke{49, cmd}}, Case{u"tab", Stroke{48, 0}},
        // Key words name this desktop's keys: ctrl and control the Control key (⌘), super the Super key (⌃).
        Case{u"ctrl+a", Stroke{0, cmd}}, Case{u"control+a", Stroke{0, cmd}}, Case{u"ctrl-left", Stroke{123, cmd}},
        Case{u"super+l", Stroke{37, ctrl}}, Case{u"Super+Ctrl+Alt+Shift+F5", Stroke{96, cmd | shift | opt | ctrl}},
        // As texts are shown and the recorder writes them.
        Case{u"Ctrl+Shift+T", Stroke{17, cmd | shift}}, Case{u"Alt+Left", Stroke{123, opt}},
        Case{u"Alt+Right", Stroke{124, opt}}, Case{u"Ctrl+Page Down", Stroke{121, cmd}},
        Case{u"Ctrl+Page Up", Stroke{116, cmd}}, Case{u"Ctrl+Enter", Stroke{36, cmd}},
        Case{u"Ctrl+Esc", Stroke{53, cmd}}, Case{u"Ctrl+Backspace", Stroke{51, cmd}},
        Case{u"Ctrl+Del", Stroke{117, cmd}}, Case{u"Ctrl+-", Stroke{27, cmd}}, Case{u"Ctrl+Home", Stroke{115, cmd}},
        // Presets of older versions, written without separators.
        Case{u"⌘T", Stroke{17, cmd}}, Case{u"⌘[", Stroke{33, cmd}}, Case{u"⌘]", Stroke{30, cmd}},
        Case{u"⌃⇧⇥", Stroke{48, ctrl | shift}}, Case{u"⌃⇥", Stroke{48, ctrl}}, Case{u"⌘W", Stroke{13, cmd}},
        // What the shortcut recorder writes.
        Case{u"⇧ + ⌘ + K", Stroke{40, cmd | shift}}, Case{u"⌃ + ⌥ + ⇧ + ⌘ + F5", Stroke{96, cmd | shift | opt | ctrl}},
        Case{u"⌘ + Space", Stroke{49, cmd}}, Case{u"⌘ + ↩\uFE0E", Stroke{36, cmd}}, Case{u"⌘↩", Stroke{36, cmd}},
        Case{u"⌘ + ⌫", Stroke{51, cmd}}, Case{u"⌃ + ←", Stroke{123, ctrl}}, Case{u"⌥ + A", Stroke{0, opt}},
        Case{u"⌃ + F13", Stroke{105, ctrl}}, Case{u"⌃ + F17", Stroke{64, ctrl}}, Case{u"⌃ + F20", Stroke{90, ctrl}},
        Case{u"⌘ + -", Stroke{27, cmd}}, Case{u"⌘ + =", Stroke{24, cmd}}, Case{u"⌘ + /", Stroke{44, cmd}},
        Case{u"⌘ + ⎋", Stroke{53, cmd}}, Case{u"⌘ + 1", Stroke{18, cmd}}, Case{u"cmd+-", Stroke{27, cmd}},
        // Nothing is guessed from a word the parser does not know.
        Case{u"cmd+spacebar", std::nullopt}, Case{u"cmd+shift", std::nullopt}, Case{u"", std::nullopt},
        Case{u"   ", std::nullopt}, Case{u"cmd++", std::nullopt}, Case{u"⏎", std::nullopt}, Case{u"§", std::nullopt},
        Case{u"hyper+a", std::nullopt}, Case{u"cmd+a+b", std::nullopt}, Case{u"quit", std::nullopt},
        Case{u"F21", std::nullopt}, Case{u"⌘", std::nullopt}, Case{u"ctrl+page", std::nullopt},
        Case{u"ctrl+page+down", std::nullopt}));

// Every key the parser reads is shown by a name that reads back to the same stroke, and the modifiers are named
// as this desktop's keyboards name them.
TEST(ShortcutDisplayText, namesTheKeysAsThisDesktopDoesAndReadsBack) {
    // The shown order is fixed, whatever the stored one: Ctrl, Alt, Shift, Super, then the key. So
    // "⇧⌘T", with Shift first, becomes "Ctrl+Shift+T".
    const struct {
        const char16_t *stored;
        const char16_t *shown;
    } rows[] = {
        {u"⌘S", u"Ctrl+S"},
        {u"⌘ + S", u"Ctrl+S"},
        {u"⇧⌘T", u"Ctrl+Shift+T"},
        {u"⌃ + ⌥ + ⇧ + ⌘ + F5", u"Ctrl+Alt+Shift+Super+F5"},
        {u"super+l", u"Super+L"},
        {u"⌥ + →", u"Alt+Right"},
        {u"ctrl+pagedown", u"Ctrl+Page Down"},
        {u"⌘ + ↩\uFE0E", u"Ctrl+Enter"},
        {u"⌘[", u"Ctrl+["},
        {u"  Ctrl+W ", u"Ctrl+W"},
        // A text the parser cannot read is shown as written, not as some other key.
        {u"cmd+spacebar", u"cmd+spacebar"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(shortcutDisplayText(QString::fromUtf16(row.stored)), QString::fromUtf16(row.shown))
            << QString::fromUtf16(row.stored).toStdString();
    }
    // Tries the codes 0 to 127 with two modifiers set. A code without a name yields no text and is
    // skipped; a name that the parser refuses compares unequal to the stroke and fails.
    for (quint16 code = 0; code < 128; ++code) {
        const ActionKeyStroke stroke{code, {ActionModifiers::command(), ActionModifiers::control()}};
        if (const auto shown = shortcutDisplayText(stroke)) {
            EXPECT_EQ(parseShortcutText(*shown), stroke) << shown->toStdString();
        }
    }
    // Code 96 is F5, which does have a name, so it is the modifier that cannot be shown. No text
    // is better than one that leaves the modifier out.
    EXPECT_FALSE(shortcutDisplayText(ActionKeyStroke{96, ActionModifiers::secondaryFn()}));
}

TEST(ShortcutKeyCode, looksUpCharactersOfTheUsLayout) {
    // Letters are found in upper case, as here, and in lower case, as in the next line.
    EXPECT_EQ(keyCode(u'Z'), 6);
    EXPECT_EQ(keyCode(u'm'), 46);
    // The code is that of the key and not the digit's value: 0 is key 29, while key code 0 is A.
    EXPECT_EQ(keyCode(u'0'), 29);
    EXPECT_EQ(keyCode(u'`'), 50);
    // A character without a key on this layout gives none, not the code of some other key.
    EXPECT_FALSE(keyCode(u'§'));
}

} // namespace

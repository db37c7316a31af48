/*
 * Runs key presses through the recorder and hands the resulting text to the shortcut parser, so
 * that the two sides are held to one text format. The first test compares exact key codes for a
 * fixed table; the second sweeps ranges of keys under 32 modifier sets and compares modifiers and
 * the displayed text. Both translate Qt's modifiers through one helper, which therefore decides
 * what counts as a correct reading.
 */
#include "sorvel/ui/shortcut_text.h"

#include <ordane/shortcut_text_parser.h>

#include <gtest/gtest.h>

#include <vector>

namespace sorvel::ui {
namespace {

using ordane::ActionModifiers;

// The modifiers the parser should read back for the desktop modifiers the recorder saw.
ActionModifiers expectedModifiers(Qt::KeyboardModifiers modifiers) {
    // The keypad flag has no branch here and so is dropped: Control with the keypad flag expects
    // just command.
    ActionModifiers result;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        result.insert(ActionModifiers::command());
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        result.insert(ActionModifiers::option());
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        result.insert(ActionModifiers::control());
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        result.insert(ActionModifiers::shift());
    }
    return result;
}

// One key press as Qt reports it, with the key code the parsed stroke must carry.
struct ParsedCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint16 keyCode;
};

TEST(RecordedShortcutParsing, TheParserPressesTheKeyThatWasRecorded) {
    // Qt names a shifted key by the character it produces, while the key code stays with the key
    // itself. So Key_Minus and Key_Underscore both expect 27, and Key_Tab and Key_Backtab both
    // expect 48.
    const std::vector<ParsedCase> cases{
        {Qt::Key_K, Qt::ControlModifier, 40},
        {Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier, 40},
        {Qt::Key_Minus, Qt::ControlModifier, 27},
        {Qt::Key_Underscore, Qt::ShiftModifier | Qt::ControlModifier, 27},
        {Qt::Key_Return, Qt::ControlModifier, 36},
        {Qt::Key_Tab, Qt::MetaModifier, 48},
        {Qt::Key_Backtab, Qt::MetaModifier | Qt::ShiftModifier, 48},
        {Qt::Key_Space, Qt::ControlModifier, 49},
        {Qt::Key_Backspace, Qt::ControlModifier, 51},
        {Qt::Key_Escape, Qt::ControlModifier, 53},
        {Qt::Key_Left, Qt::MetaModifier, 123},
        {Qt::Key_Right, Qt::MetaModifier, 124},
        {Qt::Key_Down, Qt::MetaModifier, 125},
        {Qt::Key_Up, Qt::MetaModifier, 126},
        {Qt::Key_F5, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier, 96},
        {Qt::Key_F13, Qt::ControlModifier, 105},
        {Qt::Key_F14, Qt::ControlModifier, 107},
        {Qt::Key_F15, Qt::ControlModifier, 113},
        {Qt::Key_F16, Qt::ControlModifier, 106},
        {Qt::Key_F17, Qt::ControlModifier, 64},
        {Qt::Key_F18, Qt::ControlModifier, 79},
        {Qt::Key_F19, Qt::ControlModifier, 80},
        {Qt::Key_F20, Qt::ControlModifier, 90},
        {Qt::Key_BracketLeft, Qt::ControlModifier, 33},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, 18},
        {Qt::Key_L, Qt::MetaModifier, 37},
        {Qt::Key_PageDown, Qt::ControlModifier, 121},
        {Qt::Key_Delete, Qt::ControlModifier, 117},
    };
    for (const ParsedCase &parsedCase : cases) {
        const RecordedKeyPress press = recordKeyPress(parsedCase.key, parsedCase.modifiers);
        // The text is only worth parsing for a recorded press, so a failure here ends the test and
        // prints the Qt key value.
        ASSERT_EQ(press.kind, RecordedKeyPress::Kind::recorded) << parsedCase.key;
        const auto stroke = ordane::parseShortcutText(press.text);
        // This must hold before the optional is dereferenced below.
        ASSERT_TRUE(stroke.has_value()) << press.text.toStdString();
        EXPECT_EQ(stroke->keyCode, parsedCase.keyCode) << press.text.toStdString();
        EXPECT_EQ(stroke->modifiers, expectedModifiers(parsedCase.modifiers)) << press.text.toStdString();
    }
}

// Every key the recorder accepts, under every combination of modifiers, must read back: the recorder may refuse a
// key, but it may never write a text that the action would then fail to post.
TEST(RecordedShortcutParsing, EveryRecordableTextIsReadBack) {
    std::vector<int> keys;
    // For printable ASCII, Qt's key values equal the character codes, so plain numbers serve as
    // keys here.
    for (int key = 0x20; key <= 0x7e; ++key) {
        keys.push_back(key);
    }
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) {
        keys.push_back(key);
    }
    for (int key = Qt::Key_F1; key <= Qt::Key_F35; ++key) {
        keys.push_back(key);
    }
    // The position in this array is the bit that selects the flag in the mask below; a new flag
    // needs both loop limits raised.
    const Qt::KeyboardModifier flags[] = {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier, Qt::ShiftModifier,
                                          Qt::KeypadModifier};
    int recorded = 0;
    for (int key : keys) {
        // Each of the five low bits switches one flag, giving 32 sets from none to all. Mask 5,
        // binary 00101, picks bits 0 and 2, which are Control and Meta.
        for (int mask = 0; mask < 32; ++mask) {
            Qt::KeyboardModifiers modifiers;
            for (int bit = 0; bit < 5; ++bit) {
                if (mask & (1 << bit)) {
                    modifiers |= flags[bit];
                }
            }
            const RecordedKeyPress press = recordKeyPress(key, modifiers);
            // Refused presses and lone modifier keys carry no text to read back.
            if (press.kind != RecordedKeyPress::Kind::recorded) {
                continue;
            }
            ++recorded;
            const auto stroke = ordane::parseShortcutText(press.text);
            ASSERT_TRUE(stroke.has_value()) << "unreadable: " << press.text.toStdString();
            EXPECT_EQ(stroke->modifiers, expectedModifiers(modifiers)) << press.text.toStdString();
            // Recorded and stored shortcuts are shown alike: the recording already is the shown text.
            EXPECT_EQ(ordane::shortcutDisplayText(press.text), press.text);
        }
    }
    // Without this, a recorder that refused everything would pass, because the checks in the loop
    // would never run.
    EXPECT_GT(recorded, 0);
}

} // namespace
} // namespace sorvel::ui

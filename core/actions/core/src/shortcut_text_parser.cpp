/*
 * Turns shortcut text into a key code with modifiers, and turns such key strokes back into text
 * for display. Parsing lower-cases the text, cuts it into tokens and looks them up in the tables
 * below: the last token is the key and those before it are modifiers or separators. The tables are
 * function-local statics, built on first use and only read afterwards; the display names of the
 * function keys are derived from the parsing table. The text overload of shortcutDisplayText runs
 * both directions in turn and falls back to its trimmed input.
 */
#include "ordane/shortcut_text_parser.h"

#include "ordane/virtual_key_codes.h"

#include <QHash>
#include <QList>

namespace ordane {

namespace {

// U+FE0E asks for the plain text form of the symbol before it. It is neither a letter nor a blank,
// so without its own branch in tokens it would become a separate token and be taken for the key.
constexpr char16_t textPresentationSelector = 0xFE0E;

// Names must be lower case, because parseShortcutText lowers its input before the lookup. The
// symbol ⌃ and the word "ctrl" give different modifiers: "⌃c" carries control, while "ctrl+c"
// carries command.
const QHash<QString, ActionModifiers> &modifierNames() {
    static const QHash<QString, ActionModifiers> names{
        {QStringLiteral("⌘"), ActionModifiers::command()},
        {QStringLiteral("command"), ActionModifiers::command()},
        {QStringLiteral("cmd"), ActionModifiers::command()},
        {QStringLiteral("⇧"), ActionModifiers::shift()},
        {QStringLiteral("shift"), ActionModifiers::shift()},
        {QStringLiteral("⌥"), ActionModifiers::option()},
        {QStringLiteral("option"), ActionModifiers::option()},
        {QStringLiteral("opt"), ActionModifiers::option()},
        {QStringLiteral("alt"), ActionModifiers::option()},
        {QStringLiteral("⌃"), ActionModifiers::control()},
        // Key words name the keys of this desktop's keyboards: Ctrl is the Control key, which the command
        // modifier presses, and Super the one the control modifier presses. "cmd" and "command" stay aliases of
        // the Control key, so texts written for them keep their meaning.
        {QStringLiteral("ctrl"), ActionModifiers::command()},
        {QStringLiteral("control"), ActionModifiers::command()},
        {QStringLiteral("super"), ActionModifiers::control()},
    };
    return names;
}

// Names are lower case and hold no blanks, to match what the parser looks up. "delete" and "del"
// are different keys: the first deletes backward, the second forward.
const QHash<QString, quint16> &namedKeys() {
    static const QHash<QString, quint16> keys = [] {
        QHash<QString, quint16> table{
            {QStringLiteral("return"), VirtualKey::returnKey},
            {QStringLiteral("enter"), VirtualKey::returnKey},
            {QStringLiteral("↩\uFE0E"), VirtualKey::returnKey},
            // Typed by hand, the arrow rarely carries the text-presentation selector the recorder writes.
            {QStringLiteral("↩"), VirtualKey::returnKey},
            {QStringLiteral("tab"), VirtualKey::tab},
            {QStringLiteral("⇥"), VirtualKey::tab},
            {QStringLiteral("space"), VirtualKey::space},
            {QStringLiteral("delete"), VirtualKey::deleteBackward},
            {QStringLiteral("backspace"), VirtualKey::deleteBackward},
            {QStringLiteral("⌫"), VirtualKey::deleteBackward},
            {QStringLiteral("forwarddelete"), VirtualKey::deleteForward},
            {QStringLiteral("del"), VirtualKey::deleteForward},
            {QStringLiteral("⌦"), VirtualKey::deleteForward},
            {QStringLiteral("escape"), VirtualKey::escape},
            {QStringLiteral("esc"), VirtualKey::escape},
            {QStringLiteral("⎋"), VirtualKey::escape},
            {QStringLiteral("left"), VirtualKey::leftArrow},
            {QStringLiteral("←"), VirtualKey::leftArrow},
            {QStringLiteral("right"), VirtualKey::rightArrow},
            {QStringLiteral("→"), VirtualKey::rightArrow},
            {QStringLiteral("down"), VirtualKey::downArrow},
            {QStringLiteral("↓"), VirtualKey::downArrow},
            {QStringLiteral("up"), VirtualKey::upArrow},
            {QStringLiteral("↑"), VirtualKey::upArrow},
            {QStringLiteral("home"), VirtualKey::home},
            {QStringLiteral("↖"), VirtualKey::home},
            {QStringLiteral("end"), VirtualKey::end},
            {QStringLiteral("↘"), VirtualKey::end},
            {QStringLiteral("pageup"), VirtualKey::pageUp},
            {QStringLiteral("⇞"), VirtualKey::pageUp},
            {QStringLiteral("pagedown"), VirtualKey::pageDown},
            {QStringLiteral("⇟"), VirtualKey::pageDown},
        };
        // F1 to F20 in order.
        const quint16 functionKeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                        103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
        // The position in the array decides the name: index 0 gives "f1" with code 122, index 19
        // gives "f20" with code 90. The bound must stay equal to the array's length.
        for (int index = 0; index < 20; ++index) {
            table.insert(QStringLiteral("f%1").arg(index + 1), functionKeys[index]);
        }
        return table;
    }();
    return keys;
}

// Code 0 is a real key, 'a', so a failed lookup has to be told from the iterator or the optional,
// not from a zero. The codes are distinct, which lets keyDisplayName search the table backwards by
// value.
const QHash<char16_t, quint16> &characterKeys() {
    static const QHash<char16_t, quint16> keys{
        {u'a', 0},  {u's', 1},   {u'd', 2},  {u'f', 3},  {u'h', 4},  {u'g', 5},   {u'z', 6},  {u'x', 7},
        {u'c', 8},  {u'v', 9},   {u'b', 11}, {u'q', 12}, {u'w', 13}, {u'e', 14},  {u'r', 15}, {u'y', 16},
        {u't', 17}, {u'o', 31},  {u'u', 32}, {u'i', 34}, {u'p', 35}, {u'l', 37},  {u'j', 38}, {u'k', 40},
        {u'n', 45}, {u'm', 46},  {u'1', 18}, {u'2', 19}, {u'3', 20}, {u'4', 21},  {u'6', 22}, {u'5', 23},
        {u'9', 25}, {u'7', 26},  {u'8', 28}, {u'0', 29}, {u'-', 27}, {u'=', 24},  {u'[', 33}, {u']', 30},
        {u';', 41}, {u'\'', 39}, {u',', 43}, {u'.', 47}, {u'/', 44}, {u'\\', 42}, {u'`', 50},
    };
    return keys;
}

// The names shown for the keys that are not characters, as the keycaps of this desktop's keyboards name them.
// Each reads back to its own key.
const QHash<quint16, QString> &keyDisplayNames() {
    static const QHash<quint16, QString> names = [] {
        QHash<quint16, QString> table{
            {VirtualKey::returnKey, QStringLiteral("Enter")},
            {VirtualKey::tab, QStringLiteral("Tab")},
            {VirtualKey::space, QStringLiteral("Space")},
            {VirtualKey::deleteBackward, QStringLiteral("Backspace")},
            {VirtualKey::deleteForward, QStringLiteral("Del")},
            {VirtualKey::escape, QStringLiteral("Esc")},
            {VirtualKey::leftArrow, QStringLiteral("Left")},
            {VirtualKey::rightArrow, QStringLiteral("Right")},
            {VirtualKey::upArrow, QStringLiteral("Up")},
            {VirtualKey::downArrow, QStringLiteral("Down")},
            {VirtualKey::home, QStringLiteral("Home")},
            {VirtualKey::end, QStringLiteral("End")},
            {VirtualKey::pageUp, QStringLiteral("Page Up")},
            {VirtualKey::pageDown, QStringLiteral("Page Down")},
        };
        for (int index = 1; index <= 20; ++index) {
            const QString name = QStringLiteral("f%1").arg(index);
            // For index 5 the name "f5" gives code 96, which is then shown as "F5". value()
            // returns 0 for a name it lacks, so this loop must not run past the names in
            // namedKeys: the extra entry would land on code 0 and relabel the 'a' key.
            table.insert(namedKeys().value(name), name.toUpper());
        }
        return table;
    }();
    return names;
}

// "-" is also a key, so this test is applied only to tokens before the last one.
bool isSeparator(const QString &token) {
    return token == u"+" || token == u"-";
}

// Cuts the lower-cased text into words (runs of letters and digits) and single symbols; blanks only separate.
// A text-presentation selector stays with the symbol before it.
QList<QString> tokens(const QString &text) {
    QList<QString> result;
    QString word;
    const auto flushWord = [&] {
        if (!word.isEmpty()) {
            result.append(word);
            word.clear();
        }
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        // Digits join letters, so "f5" stays one token, while "ctrl+c" gives "ctrl", "+" and "c".
        // A one-character modifier name ends the word before it and stands as a token of its own.
        if (character.isLetterOrNumber() && !modifierNames().contains(QString(character))) {
            word.append(character);
            continue;
        }
        flushWord();
        if (character.isSpace()) {
            continue;
        }
        if (character.unicode() == textPresentationSelector) {
            // A selector at the very start has no symbol to join and is dropped; last() must not
            // be called on an empty list.
            if (!result.isEmpty()) {
                result.last().append(character);
            }
            continue;
        }
        QString symbol(character);
        // A character outside the basic plane takes two UTF-16 units, and both go into one token.
        // The bound check keeps a high surrogate at the end of the text from reading past it.
        if (character.isHighSurrogate() && index + 1 < text.size()) {
            symbol.append(text.at(++index));
        }
        result.append(symbol);
    }
    // The loop adds a word only when something other than a letter or digit follows it, so a word
    // that ends the text is added here. Without this, "ctrl+c" would lose its key.
    flushWord();
    return result;
}

} // namespace

// 'A' and 'a' both give 0, and the case is not reported, so Shift has to come from the modifiers.
// Only the first unit of the lowered text is used, as lowering can yield more than one. Characters
// without an entry, such as '?' or '+', give nullopt.
std::optional<quint16> keyCode(QChar character) {
    const QString lowered = QString(character).toLower();
    const QChar key = lowered.isEmpty() ? character : lowered.at(0);
    const auto found = characterKeys().constFind(key.unicode());
    if (found == characterKeys().constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// "Ctrl+Shift+Page Up" becomes ctrl, +, shift, +, page, up; the last two merge into "pageup", and
// the result is the page-up key with command and shift. Empty text, an unknown modifier or an
// unknown key gives nullopt. A key without modifiers is accepted.
std::optional<ActionKeyStroke> parseShortcutText(const QString &text) {
    QList<QString> parts = tokens(text.toLower());
    // "Page Up" and "Page Down" are written as two words, as the keys are labelled.
    if (parts.size() >= 2 && parts.at(parts.size() - 2) == u"page" &&
        (parts.last() == u"up" || parts.last() == u"down")) {
        parts.last().prepend(QStringLiteral("page"));
        parts.removeAt(parts.size() - 2);
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }

    // Everything before the last token must be a modifier or a separator; the last token is the key, so that
    // "⌘ + -" presses the minus key.
    ActionModifiers modifiers;
    // Separators are skipped without checking their number or place, so "ctrl c" and "ctrl++c"
    // read the same as "ctrl+c". A trailing "+" is taken as the key and fails, since no table
    // lists it.
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        const QString &part = parts.at(index);
        if (isSeparator(part)) {
            continue;
        }
        const auto modifier = modifierNames().constFind(part);
        if (modifier == modifierNames().constEnd()) {
            return std::nullopt;
        }
        modifiers.insert(*modifier);
    }

    const QString &key = parts.last();
    // Named keys come first, as they cover words and special symbols; a one-character token not
    // found there is tried as a character key. A longer unknown token fails.
    if (const auto named = namedKeys().constFind(key); named != namedKeys().constEnd()) {
        return ActionKeyStroke{*named, modifiers};
    }
    if (key.size() == 1) {
        if (const auto code = keyCode(key.at(0))) {
            return ActionKeyStroke{*code, modifiers};
        }
    }
    return std::nullopt;
}

std::optional<QString> keyDisplayName(quint16 keyCode) {
    if (const auto named = keyDisplayNames().constFind(keyCode); named != keyDisplayNames().constEnd()) {
        return *named;
    }
    // A linear search by value. Since no two characters share a code, the unordered iteration
    // cannot change the answer: code 8 gives "C" whichever entry comes first.
    for (auto it = characterKeys().constBegin(); it != characterKeys().constEnd(); ++it) {
        if (it.value() == keyCode) {
            return QString(QChar(it.key())).toUpper();
        }
    }
    return std::nullopt;
}

foundation::ModifierKeySet modifierKeys(ActionModifiers modifiers) {
    using foundation::ModifierKey;
    // The secondaryFn modifier has no counterpart here and is left out of the set, which is why
    // shortcutDisplayText turns such strokes away before converting.
    foundation::ModifierKeySet keys = 0;
    keys |= modifiers.contains(ActionModifiers::command()) ? foundation::bit(ModifierKey::command) : 0;
    keys |= modifiers.contains(ActionModifiers::option()) ? foundation::bit(ModifierKey::option) : 0;
    keys |= modifiers.contains(ActionModifiers::control()) ? foundation::bit(ModifierKey::control) : 0;
    keys |= modifiers.contains(ActionModifiers::shift()) ? foundation::bit(ModifierKey::shift) : 0;
    return keys;
}

std::optional<QString> shortcutDisplayText(const ActionKeyStroke &stroke) {
    const auto key = keyDisplayName(stroke.keyCode);
    // Gives no text rather than text that leaves out part of the stroke.
    if (!key || stroke.modifiers.contains(ActionModifiers::secondaryFn())) {
        return std::nullopt;
    }
    return foundation::shortcutDisplayText(modifierKeys(stroke.modifiers), *key);
}

QString shortcutDisplayText(const QString &text) {
    // Parsing first brings aliases to one label, so "delete" and "backspace" both show the key as
    // "Backspace". Text that does not parse, or whose stroke has no display text, comes back
    // trimmed but otherwise as written.
    if (const auto stroke = parseShortcutText(text)) {
        if (auto shown = shortcutDisplayText(*stroke)) {
            return *shown;
        }
    }
    return text.trimmed();
}

} // namespace ordane

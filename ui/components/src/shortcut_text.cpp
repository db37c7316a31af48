#include "sorvel/ui/shortcut_text.h"

#include <foundation/modifier_keys.h>

#include <QHash>

namespace sorvel::ui {

namespace {

const QHash<int, QString> &specialKeyNames() {
    static const QHash<int, QString> names = [] {
        // The names this desktop's keycaps carry; the shortcut parser reads each of them back.
        QHash<int, QString> table{
            {Qt::Key_Left, QStringLiteral("Left")},
            {Qt::Key_Right, QStringLiteral("Right")},
            {Qt::Key_Down, QStringLiteral("Down")},
            {Qt::Key_Up, QStringLiteral("Up")},
            {Qt::Key_Return, QStringLiteral("Enter")},
            {Qt::Key_Enter, QStringLiteral("Enter")},
            {Qt::Key_Tab, QStringLiteral("Tab")},
            // Shift with Tab arrives as its own key here.
            {Qt::Key_Backtab, QStringLiteral("Tab")},
            {Qt::Key_Space, QStringLiteral("Space")},
            {Qt::Key_Backspace, QStringLiteral("Backspace")},
            {Qt::Key_Delete, QStringLiteral("Del")},
            {Qt::Key_Escape, QStringLiteral("Esc")},
            {Qt::Key_Home, QStringLiteral("Home")},
            {Qt::Key_End, QStringLiteral("End")},
            {Qt::Key_PageUp, QStringLiteral("Page Up")},
            {Qt::Key_PageDown, QStringLiteral("Page Down")},
        };
        for (int index = 0; index < 20; ++index) {
            table.insert(Qt::Key_F1 + index, QStringLiteral("F%1").arg(index + 1));
        }
        return table;
    }();
    return names;
}

// The US layout's shifted characters and the key each sits on.
const QHash<char16_t, char16_t> &unshiftedCharacters() {
    static const QHash<char16_t, char16_t> table{
        {u'!', u'1'}, {u'@', u'2'},  {u'#', u'3'}, {u'$', u'4'}, {u'%', u'5'}, {u'^', u'6'},  {u'&', u'7'},
        {u'*', u'8'}, {u'(', u'9'},  {u')', u'0'}, {u'_', u'-'}, {u'+', u'='}, {u'{', u'['},  {u'}', u']'},
        {u':', u';'}, {u'"', u'\''}, {u'<', u','}, {u'>', u'.'}, {u'?', u'/'}, {u'|', u'\\'}, {u'~', u'`'},
    };
    return table;
}

// The characters of the US layout's unshifted keys: the keys the shortcut parser can post.
bool isUsLayoutKeyCharacter(char16_t character) {
    if ((character >= u'A' && character <= u'Z') || (character >= u'0' && character <= u'9')) {
        return true;
    }
    return QStringView(u"-=[];',./\\`").contains(QChar(character));
}

bool isModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> shortcutKeyName(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (const auto named = specialKeyNames().constFind(qtKey); named != specialKeyNames().constEnd()) {
        return *named;
    }
    if (qtKey < 0x20 || qtKey > 0x7e) {
        return std::nullopt;
    }
    auto character = static_cast<char16_t>(qtKey);
    if (const auto base = unshiftedCharacters().constFind(character); base != unshiftedCharacters().constEnd()) {
        // On the keypad these characters are keys of their own, which the US main block does not have.
        if (modifiers.testFlag(Qt::KeypadModifier)) {
            return std::nullopt;
        }
        character = *base;
    }
    character = QChar(character).toUpper().unicode();
    if (!isUsLayoutKeyCharacter(character)) {
        return std::nullopt;
    }
    return QString(QChar(character));
}

RecordedKeyPress recordKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (isModifierKey(qtKey)) {
        return {RecordedKeyPress::Kind::modifierOnly, {}};
    }
    // Read through the one modifier mapping, so the text names exactly the keys the poster will press.
    const foundation::ModifierKeySet keys = foundation::modifierKeysFromQt(modifiers);
    const std::optional<QString> key = shortcutKeyName(qtKey, modifiers);
    if (keys == 0 || !key) {
        return {RecordedKeyPress::Kind::refused, {}};
    }
    return {RecordedKeyPress::Kind::recorded, foundation::shortcutDisplayText(keys, *key)};
}

} // namespace sorvel::ui

#include "foundation/outside_text.h"

namespace foundation {

namespace {

// Controls and separators stand between words; the other hidden characters sit inside a word or beside it.
bool separatesWords(char16_t code) {
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

} // namespace

bool isHiddenLayoutCharacter(QChar character) {
    const char16_t code = character.unicode();
    if (separatesWords(code)) {
        return true;
    }
    return code == 0x200b || (code >= 0x202a && code <= 0x202e) || code == 0x2060 ||
           (code >= 0x2066 && code <= 0x2069) || code == 0xfeff;
}

QString cleanedOutsideText(QStringView text) {
    QString cleaned;
    cleaned.reserve(text.size());
    bool separated = false;
    // Every character dropped lies in the basic plane, so the halves of a surrogate pair are never split.
    for (const QChar character : text) {
        if (isHiddenLayoutCharacter(character)) {
            separated = separated || separatesWords(character.unicode());
            continue;
        }
        if (separated && !cleaned.isEmpty() && !cleaned.back().isSpace() && !character.isSpace()) {
            cleaned.append(u' ');
        }
        separated = false;
        cleaned.append(character);
    }
    return cleaned;
}

} // namespace foundation

#include "foundation/outside_text.h"

namespace foundation {

bool isHiddenLayoutCharacter(QChar character) {
    const char16_t code = character.unicode();
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
        return true;
    }
    return (code >= 0x200b && code <= 0x200f) || (code >= 0x2028 && code <= 0x202e) || code == 0x2060 ||
           (code >= 0x2066 && code <= 0x2069) || code == 0xfeff;
}

QString cleanedOutsideText(QStringView text) {
    QString cleaned;
    cleaned.reserve(text.size());
    // Every character dropped lies in the basic plane, so the halves of a surrogate pair are never split.
    for (const QChar character : text) {
        if (!isHiddenLayoutCharacter(character)) {
            cleaned.append(character);
        }
    }
    return cleaned;
}

} // namespace foundation

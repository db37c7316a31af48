#include "sorvel/infrastructure/desktop_entry_names.h"

#include "foundation/outside_text.h"

namespace sorvel {

namespace {

// What earlier versions stored for a name from outside: every hidden layout character dropped, the joiners and
// direction marks among them, and nothing left in their place.
QString cleanedByEarlierVersions(const QString &text) {
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (!foundation::isHiddenLayoutCharacter(character) && !(code >= 0x200c && code <= 0x200f)) {
            cleaned.append(character);
        }
    }
    return cleaned;
}

} // namespace

QList<AppInfo> refreshedDesktopEntryNames(const QList<AppInfo> &apps, const WrittenDesktopEntryName &writtenName) {
    if (!writtenName) {
        return apps;
    }
    QList<AppInfo> refreshed = apps;
    for (auto &app : refreshed) {
        const auto written = writtenName(app.bundleIdentifier);
        if (!written) {
            continue;
        }
        const QString current = foundation::cleanedOutsideText(*written);
        if (app.displayName != current && app.displayName == cleanedByEarlierVersions(*written)) {
            app.displayName = current;
        }
    }
    return refreshed;
}

} // namespace sorvel

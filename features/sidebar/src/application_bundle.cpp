/*
 * Reads a desktop entry file into an ApplicationBundle: its URL, its name in the wanted language,
 * its untranslated name and, for an application not marked hidden, its identifier.
 */
#include "features/sidebar/application_bundle.h"

#include "desktopentries/desktop_entry.h"

#include <variant>

namespace sorvel::features {

std::optional<ApplicationBundle> ApplicationBundle::open(const QUrl &url, const QString &locale) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    const QString chosenLocale = locale.isEmpty() ? desktopentries::messagesLocaleFromEnvironment() : locale;
    const auto localized = desktopentries::readDesktopEntryFile(path, chosenLocale);
    const auto *entry = std::get_if<desktopentries::DesktopEntry>(&localized);
    if (!entry) {
        return std::nullopt;
    }
    ApplicationBundle bundle;
    bundle.url = url;
    bundle.localizedName = entry->name;
    const auto untranslated = desktopentries::readDesktopEntryFile(path, QStringLiteral("C"));
    if (const auto *plain = std::get_if<desktopentries::DesktopEntry>(&untranslated)) {
        bundle.name = plain->name;
    }
    // An entry of another type, or one marked hidden, still yields a bundle with its names but
    // without an identifier; ApplicationDisplayNameResolver::appInfo() turns such a bundle away.
    if (entry->isApplication() && !entry->hidden) {
        bundle.bundleIdentifier = entry->id;
    }
    return bundle;
}

} // namespace sorvel::features

#include "sorvel/infrastructure/desktop_application_defaults.h"

namespace sorvel {

namespace {

std::optional<DesktopApplication> defaultFor(const desktopentries::DefaultApplications &defaults,
                                             const desktopentries::DesktopEntryCatalog &catalog,
                                             const QString &mimeType) {
    const auto entry = defaults.defaultEntry(mimeType, catalog);
    if (!entry || !entry->isApplication()) {
        return std::nullopt;
    }
    return DesktopApplication{entry->id, entry->name};
}

} // namespace

DesktopApplicationDefaults readDesktopApplicationDefaults(const desktopentries::DefaultApplications &defaults,
                                                          const desktopentries::DesktopEntryCatalog &catalog) {
    return {defaultFor(defaults, catalog, QStringLiteral("inode/directory")),
            defaultFor(defaults, catalog, QStringLiteral("x-scheme-handler/https"))};
}

} // namespace sorvel

/*
 * Asks the desktop which applications open folders and https links, and turns the catalogued
 * entries into the id and name pairs that the first start's seeding picks from.
 */
#include "sorvel/infrastructure/desktop_application_defaults.h"

namespace sorvel {

namespace {

QList<DesktopApplication> installedFor(const desktopentries::DefaultApplications &defaults,
                                       const desktopentries::DesktopEntryCatalog &catalog, const QString &mimeType) {
    QList<DesktopApplication> installed;
    // The order is kept because it decides the seed: defaultAppSeeds() stops at the first
    // application it recognises in each list.
    for (const auto &entry : defaults.applicationsFor(mimeType, catalog)) {
        installed.append(DesktopApplication{entry.id, entry.name});
    }
    return installed;
}

} // namespace

DesktopApplicationDefaults readDesktopApplicationDefaults(const desktopentries::DefaultApplications &defaults,
                                                          const desktopentries::DesktopEntryCatalog &catalog) {
    return {installedFor(defaults, catalog, QStringLiteral("inode/directory")),
            installedFor(defaults, catalog, QStringLiteral("x-scheme-handler/https"))};
}

} // namespace sorvel

/*
 * Finds an application's icon by fetching its desktop entry from the catalogue and resolving that
 * entry's icon against the icon theme.
 */
#include "sorvel/ui/application_icon_lookup.h"

#include <desktopentries/desktop_entry_catalog.h>
#include <desktopentries/desktop_entry_icon.h>

namespace sorvel::ui {

DesktopEntryIconLookup::DesktopEntryIconLookup(desktopentries::IconThemeResolver &theme,
                                               const desktopentries::DesktopEntryCatalog &catalog)
    : m_theme(theme), m_catalog(catalog) {}

QIcon DesktopEntryIconLookup::iconForApplication(const QString &bundleIdentifier) {
    if (bundleIdentifier.isEmpty()) {
        return {};
    }
    const std::optional<desktopentries::DesktopEntry> entry = m_catalog.entry(bundleIdentifier);
    // No entry gives a null icon, as an empty identifier does; AppIconProvider puts its generic
    // icon in place of a null result.
    return entry ? desktopentries::iconForEntry(*entry, m_theme) : QIcon();
}

} // namespace sorvel::ui

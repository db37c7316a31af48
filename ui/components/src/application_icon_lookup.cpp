#include "sorvel/ui/application_icon_lookup.h"

#include <desktopentries/desktop_entry_catalog.h>
#include <desktopentries/desktop_entry_icon.h>

namespace sorvel::ui {

DesktopEntryIconLookup::DesktopEntryIconLookup(desktopentries::IconThemeResolver &theme,
                                               QProcessEnvironment environment)
    : m_theme(theme), m_environment(std::move(environment)) {}

DesktopEntryIconLookup::~DesktopEntryIconLookup() = default;

QIcon DesktopEntryIconLookup::iconForApplication(const QString &bundleIdentifier) {
    if (bundleIdentifier.isEmpty()) {
        return {};
    }
    if (!m_catalog) {
        m_catalog = std::make_unique<desktopentries::DesktopEntryCatalog>(
            desktopentries::XdgDataDirectories::fromEnvironment(m_environment));
    }
    const std::optional<desktopentries::DesktopEntry> entry = m_catalog->entry(bundleIdentifier);
    return entry ? desktopentries::iconForEntry(*entry, m_theme) : QIcon();
}

} // namespace sorvel::ui

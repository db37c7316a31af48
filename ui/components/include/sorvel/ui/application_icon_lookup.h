#pragma once

#include <QIcon>
#include <QString>

namespace desktopentries {
class DesktopEntryCatalog;
class IconThemeResolver;
} // namespace desktopentries

namespace sorvel::ui {

// Finds the icon of an installed application by its bundle identifier (its desktop-entry id).
class ApplicationIconLookup {
public:
    virtual ~ApplicationIconLookup() = default;
    // A null icon when no installed application has that identifier or its entry names no icon that exists.
    virtual QIcon iconForApplication(const QString &bundleIdentifier) = 0;
};

// The live lookup: the Icon of the application's desktop entry in the program's one catalogue of installed
// applications, found by `theme` or read from the file it names, decoded at list size. `theme` and `catalog` must
// outlive the lookup.
class DesktopEntryIconLookup final : public ApplicationIconLookup {
public:
    DesktopEntryIconLookup(desktopentries::IconThemeResolver &theme,
                           const desktopentries::DesktopEntryCatalog &catalog);

    QIcon iconForApplication(const QString &bundleIdentifier) override;

private:
    desktopentries::IconThemeResolver &m_theme;
    const desktopentries::DesktopEntryCatalog &m_catalog;
};

} // namespace sorvel::ui

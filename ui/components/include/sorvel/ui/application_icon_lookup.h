#pragma once

#include <QIcon>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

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

// The live lookup: the Icon of the application's desktop entry in the XDG data folders, found by `theme` or read
// from the file it names, decoded at list size. The entries are read once, on the first question. `theme` must
// outlive the lookup.
class DesktopEntryIconLookup final : public ApplicationIconLookup {
public:
    DesktopEntryIconLookup(desktopentries::IconThemeResolver &theme,
                           QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
    ~DesktopEntryIconLookup() override;

    QIcon iconForApplication(const QString &bundleIdentifier) override;

private:
    desktopentries::IconThemeResolver &m_theme;
    QProcessEnvironment m_environment;
    std::unique_ptr<desktopentries::DesktopEntryCatalog> m_catalog;
};

} // namespace sorvel::ui

#pragma once

#include <QIcon>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace desktopentries {
class DesktopEntryCatalog;
}

namespace sorvel::ui {

// Finds the icon of an installed application by its bundle identifier (its desktop-entry id).
class ApplicationIconLookup {
public:
    virtual ~ApplicationIconLookup() = default;
    // A null icon when no installed application has that identifier or its entry names no icon that exists.
    virtual QIcon iconForApplication(const QString &bundleIdentifier) = 0;
};

// The live lookup: the Icon of the application's desktop entry in the XDG data folders, read from the icon theme
// or from the file it names. The entries are read once, on the first question.
class DesktopEntryIconLookup final : public ApplicationIconLookup {
public:
    explicit DesktopEntryIconLookup(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
    ~DesktopEntryIconLookup() override;

    QIcon iconForApplication(const QString &bundleIdentifier) override;

private:
    QProcessEnvironment m_environment;
    std::unique_ptr<desktopentries::DesktopEntryCatalog> m_catalog;
};

} // namespace sorvel::ui

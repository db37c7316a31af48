#pragma once

#include "desktopentries/desktop_entry.h"
#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/xdg_data_directories.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

namespace desktopentries {

// The XDG configuration folders in order of precedence: the user's own first, then the system's.
struct XdgConfigDirectories {
    QString home;
    QStringList system;

    // From XDG_CONFIG_HOME (default ~/.config) and XDG_CONFIG_DIRS (default /etc/xdg); relative paths are ignored.
    static XdgConfigDirectories fromEnvironment(const QProcessEnvironment &environment);

    friend bool operator==(const XdgConfigDirectories &, const XdgConfigDirectories &) = default;
};

// The application the desktop opens a MIME type with ("inode/directory": the file manager,
// "x-scheme-handler/https": the web browser), read from the mimeapps.list files in the order xdg-mime reads them:
// for each configuration folder and then each data folder's "applications" folder, the current desktops' own
// "<desktop>-mimeapps.list" before the plain "mimeapps.list". The first listed default that is installed wins.
class DefaultApplications {
public:
    DefaultApplications(XdgConfigDirectories config, XdgDataDirectories data, QStringList currentDesktops);
    // Also reads XDG_CURRENT_DESKTOP (a colon-separated list).
    static DefaultApplications fromEnvironment(const QProcessEnvironment &environment);

    // The mimeapps.list files, most important first.
    QStringList listFiles() const;
    // Every entry id listed as the default of `mimeType`, most important first.
    QStringList defaultEntryIds(const QString &mimeType) const;
    // The first of those the catalogue holds.
    std::optional<DesktopEntry> defaultEntry(const QString &mimeType, const DesktopEntryCatalog &catalog) const;

    // The ids listed for `mimeType` in the "Default Applications" group of one file's content.
    static QStringList parseDefaults(const QByteArray &content, const QString &mimeType);

private:
    XdgConfigDirectories m_config;
    XdgDataDirectories m_data;
    QStringList m_currentDesktops;
};

} // namespace desktopentries

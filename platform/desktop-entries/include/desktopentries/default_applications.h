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

// What one mimeapps.list or mimeinfo.cache says of one MIME type: the ids of each group, in the file's order, each
// once, without ids that cannot name a file of the applications folders.
struct MimeTypeAssociations {
    // [Default Applications]
    QStringList defaults;
    // [Added Associations]
    QStringList added;
    // [Removed Associations]
    QStringList removed;
    // [MIME Cache], the group of a mimeinfo.cache
    QStringList cached;

    friend bool operator==(const MimeTypeAssociations &, const MimeTypeAssociations &) = default;
};

// The applications the desktop opens a MIME type with ("inode/directory": the file manager,
// "x-scheme-handler/https": the web browser), resolved from files as xdg-mime and the desktops' file managers
// resolve them, without running anything. The mimeapps.list files are read in order of importance: for each
// configuration folder and then each data folder's "applications" folder, the current desktops' own
// "<desktop>-mimeapps.list" before the plain "mimeapps.list". The first installed application a file names as the
// default wins; then come the other installed defaults, the added associations, and the installed applications
// whose desktop entry lists the type (in the order of the data folders' mimeinfo.cache, then by id). An
// association a file removes is left out (a named default still counts). Every file is read with a bounded read.
class DefaultApplications {
public:
    DefaultApplications(XdgConfigDirectories config, XdgDataDirectories data, QStringList currentDesktops);
    // Also reads XDG_CURRENT_DESKTOP (a colon-separated list).
    static DefaultApplications fromEnvironment(const QProcessEnvironment &environment);

    // The mimeapps.list files, most important first.
    QStringList listFiles() const;
    // The mimeinfo.cache files of the data folders, most important first.
    QStringList cacheFiles() const;
    // Every installed application that opens `mimeType`, the one the desktop opens it with first.
    QList<DesktopEntry> applicationsFor(const QString &mimeType, const DesktopEntryCatalog &catalog) const;
    // The first of those: the desktop's default for `mimeType`.
    std::optional<DesktopEntry> defaultEntry(const QString &mimeType, const DesktopEntryCatalog &catalog) const;

    // The ids listed for `mimeType` in the "Default Applications" group of one file's content.
    static QStringList parseDefaults(const QByteArray &content, const QString &mimeType);
    // The ids listed for `mimeType` in every group of one file's content.
    static MimeTypeAssociations parseAssociations(const QByteArray &content, const QString &mimeType);

private:
    XdgConfigDirectories m_config;
    XdgDataDirectories m_data;
    QStringList m_currentDesktops;
};

} // namespace desktopentries

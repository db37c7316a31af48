#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace desktopentries {

// The XDG data folders in order of precedence: the user's own first, then the system's.
struct XdgDataDirectories {
    QString home;
    QStringList system;

    // From XDG_DATA_HOME (default ~/.local/share) and XDG_DATA_DIRS (default /usr/local/share:/usr/share).
    // Relative paths are ignored, as the base-directory rules require.
    static XdgDataDirectories fromEnvironment(const QProcessEnvironment &environment);

    // Every data folder, home first.
    QStringList all() const;
    // Their "applications" sub-folders, home first.
    QStringList applicationDirectories() const;

    friend bool operator==(const XdgDataDirectories &, const XdgDataDirectories &) = default;
};

} // namespace desktopentries

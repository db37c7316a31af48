/*
 * Builds the list of data directories from the environment, the user's own first and then the
 * system ones. The home folder has to be worked out before the system list, which leaves it out.
 */
#include "desktopentries/xdg_data_directories.h"

#include "xdg_base_folders.h"

#include <QDir>

namespace desktopentries {

XdgDataDirectories XdgDataDirectories::fromEnvironment(const QProcessEnvironment &environment) {
    XdgDataDirectories result;
    result.home = detail::xdgUserFolder(environment, "XDG_DATA_HOME", ".local/share");
    result.system = detail::xdgSystemFolders(environment, "XDG_DATA_DIRS", "/usr/local/share:/usr/share", result.home);
    return result;
}

QStringList XdgDataDirectories::all() const {
    // The order is the precedence that callers such as the icon lookup rely on.
    return QStringList{home} + system;
}

QStringList XdgDataDirectories::applicationDirectories() const {
    QStringList result;
    for (const QString &dir : all()) {
        result.append(dir + QStringLiteral("/applications"));
    }
    return result;
}

} // namespace desktopentries

#include "desktopentries/xdg_data_directories.h"

#include <QDir>

namespace desktopentries {

XdgDataDirectories XdgDataDirectories::fromEnvironment(const QProcessEnvironment &environment) {
    XdgDataDirectories result;
    const QString home = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!home.isEmpty() && QDir::isAbsolutePath(home)) {
        result.home = QDir::cleanPath(home);
    } else {
        const QString userHome = environment.value(QStringLiteral("HOME"), QDir::homePath());
        result.home = QDir::cleanPath(userHome + QStringLiteral("/.local/share"));
    }
    QString dirs = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dirs.isEmpty()) {
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            const QString clean = QDir::cleanPath(dir);
            if (!result.system.contains(clean) && clean != result.home) {
                result.system.append(clean);
            }
        }
    }
    return result;
}

QStringList XdgDataDirectories::all() const {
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

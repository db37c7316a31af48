/*
 * Works out base folders from the environment passed in, with a fallback for variables that are
 * unset or unusable. Both functions return cleaned paths, which lets the system list leave out the
 * user folder by plain comparison.
 */
#include "xdg_base_folders.h"

#include <QDir>

namespace desktopentries::detail {

QString xdgUserFolder(const QProcessEnvironment &environment, const char *variable, const char *fallback) {
    const QString value = environment.value(QString::fromLatin1(variable));
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    // QDir::homePath() steps in only when the given environment has no HOME at all.
    const QString userHome = environment.value(QStringLiteral("HOME"), QDir::homePath());
    return QDir::cleanPath(userHome + QLatin1Char('/') + QString::fromLatin1(fallback));
}

QStringList xdgSystemFolders(const QProcessEnvironment &environment, const char *variable, const char *fallback,
                             const QString &userFolder) {
    QString folders = environment.value(QString::fromLatin1(variable));
    if (folders.isEmpty()) {
        folders = QString::fromLatin1(fallback);
    }
    QStringList result;
    for (const QString &folder : folders.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder)) {
            const QString clean = QDir::cleanPath(folder);
            // Compared after cleaning, so "/opt/share/" and "/opt/share" count as one folder.
            if (!result.contains(clean) && clean != userFolder) {
                result.append(clean);
            }
        }
    }
    return result;
}

} // namespace desktopentries::detail

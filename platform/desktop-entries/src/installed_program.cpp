/*
 * Decides whether the program named by a TryExec value can be run. An absolute path is checked
 * directly, and any other name is tried in each folder of the search path, which callers can build
 * from PATH.
 */
#include "desktopentries/installed_program.h"

#include <QDir>
#include <QFileInfo>

namespace desktopentries {

namespace {
bool isExecutableFile(const QString &path) {
    const QFileInfo info(path);
    // Folders usually carry the execute bit as well, so that bit alone would not do.
    return info.isFile() && info.isExecutable();
}
} // namespace

QStringList programSearchPathFromEnvironment() {
    QStringList folders;
    for (const QString &folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        // A relative folder would be looked up from wherever the program happens to run.
        if (QDir::isAbsolutePath(folder) && !folders.contains(folder)) {
            folders.append(folder);
        }
    }
    return folders;
}

bool isTryExecProgramInstalled(const QString &tryExec, const QStringList &searchPath) {
    const QString program = tryExec.trimmed();
    // An absent or blank value sets no condition.
    if (program.isEmpty()) {
        return true;
    }
    if (QDir::isAbsolutePath(program)) {
        return isExecutableFile(program);
    }
    for (const QString &folder : searchPath) {
        if (isExecutableFile(folder + QLatin1Char('/') + program)) {
            return true;
        }
    }
    return false;
}

} // namespace desktopentries

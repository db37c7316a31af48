#include "shell/x11/cursor_search_path.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace sorvel::shell {

namespace {

// The cursor library's own default when XCURSOR_PATH is not set.
const char *const defaultCursorSearchPath = "~/.icons:/usr/share/icons:/usr/share/pixmaps";
// A folder holding more entries than this is not examined further and left out: nothing real comes near it.
constexpr int maximumExaminedEntries = 20000;

// Nothing there, a folder, or a regular file: opening it cannot wait. stat() follows links without opening.
bool opensWithoutWaiting(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return true;
    }
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

// Whether every theme's index.theme and cursor files in the folder open without waiting.
bool holdsOnlyPlainFiles(const QString &folder) {
    int examined = 0;
    const QDir base(folder);
    const auto filters = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString &theme : base.entryList(filters)) {
        const QString themePath = base.filePath(theme);
        if (!opensWithoutWaiting(themePath) || !opensWithoutWaiting(themePath + QStringLiteral("/index.theme"))) {
            return false;
        }
        const QDir cursors(themePath + QStringLiteral("/cursors"));
        for (const QString &cursor : cursors.entryList(filters)) {
            if (++examined > maximumExaminedEntries || !opensWithoutWaiting(cursors.filePath(cursor))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

QString cursorSearchPathWithoutBlockingFiles(const QString &configured, const QString &homePath) {
    const QString path = configured.isEmpty() ? QString::fromLatin1(defaultCursorSearchPath) : configured;
    QStringList kept;
    for (const QString &entry : path.split(u':', Qt::SkipEmptyParts)) {
        const QString folder = entry.startsWith(u'~') ? homePath + entry.mid(1) : entry;
        if (holdsOnlyPlainFiles(folder)) {
            kept.append(folder);
        }
    }
    return kept.join(u':');
}

} // namespace sorvel::shell

#include "shell/x11/session_bus_autolaunch.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace sorvel::shell {

namespace {

// The folder holds one small file per display; anything near this many entries is not worth examining.
constexpr int maximumExaminedBusFiles = 1000;

// An address at which no bus can answer: connecting fails at once.
constexpr const char *nowhereAddress = "unix:path=/dev/null";

} // namespace

QStringList sessionBusFilesThatWouldWait(const QString &folder) {
    QStringList found;
    const QDir base(folder);
    const auto filters = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    const QStringList names = base.entryList(filters);
    if (names.size() > maximumExaminedBusFiles) {
        return {folder};
    }
    for (const QString &name : names) {
        // stat() follows links without opening what they point to.
        struct stat status {};
        const QString path = base.filePath(name);
        if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode) &&
            !S_ISDIR(status.st_mode)) {
            found.append(path);
        }
    }
    return found;
}

QStringList keepSessionBusSearchFromBlockingFiles(const QString &home, const LogChannel &log) {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDir::isAbsolutePath(home)) {
        return {};
    }
    const QStringList found = sessionBusFilesThatWouldWait(home + QStringLiteral("/.dbus/session-bus"));
    if (found.isEmpty()) {
        return {};
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", nowhereAddress);
    log.warning(QStringLiteral("No session bus is used: no address is set, and looking for one would wait on %1, "
                               "which is not a regular file.")
                    .arg(found.join(QStringLiteral(", "))));
    return found;
}

} // namespace sorvel::shell

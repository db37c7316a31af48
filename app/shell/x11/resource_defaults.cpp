#include "shell/x11/resource_defaults.h"

#include "foundation/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <sys/stat.h>

namespace sorvel::shell {

namespace {

// Resource files are a few kilobytes; anything near this is not one.
constexpr qint64 maximumResourceFileSize = 4 * 1024 * 1024;

// Missing files are skipped by Xlib as by us; only something that is there and not a regular file could make it
// wait. stat() follows links without opening what they point to.
bool couldMakeAnOpenWait(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace

QStringList userResourceFiles(bool serverHoldsResources, const QString &home, const QString &environmentFile,
                              const QString &hostName) {
    QStringList files;
    if (!serverHoldsResources) {
        files.append(home + QStringLiteral("/.Xdefaults"));
    }
    files.append(environmentFile.isNull() ? home + QStringLiteral("/.Xdefaults-") + hostName : environmentFile);
    return files;
}

ResourceDefaults readResourceDefaults(const std::optional<QByteArray> &serverResources, const QStringList &files) {
    ResourceDefaults defaults;
    if (serverResources) {
        defaults.text = *serverResources;
    }
    for (const QString &file : files) {
        if (couldMakeAnOpenWait(file)) {
            defaults.leftOut.append(file);
            continue;
        }
        // Later lines win in a resource text, as the later file wins when Xlib merges them.
        const auto read = foundation::readBoundedRegularFile(file, maximumResourceFileSize);
        if (const auto *content = std::get_if<QByteArray>(&read)) {
            defaults.text += '\n' + *content;
        }
    }
    return defaults;
}

QStringList keepBlockingFilesFromResourceDefaults(Display *display, const LogChannel &log) {
    if (!display) {
        return {};
    }
    const char *server = XResourceManagerString(display);
    const QByteArray environmentFile = qgetenv("XENVIRONMENT");
    const QStringList files =
        userResourceFiles(server != nullptr, QDir::homePath(),
                          qEnvironmentVariableIsSet("XENVIRONMENT") ? QFile::decodeName(environmentFile) : QString(),
                          QSysInfo::machineHostName());
    const ResourceDefaults defaults =
        readResourceDefaults(server ? std::optional<QByteArray>(QByteArray(server)) : std::nullopt, files);
    if (defaults.leftOut.isEmpty()) {
        return {};
    }
    XrmInitialize();
    // A database of the display's own is never replaced by Xlib's reading of the files.
    XrmDatabase database = XrmGetStringDatabase(defaults.text.constData());
    if (!database) {
        database = XrmGetStringDatabase("");
    }
    XrmSetDatabase(display, database);
    log.warning(QStringLiteral("X resources in %1 are not used: it is not a regular file, and reading it would wait.")
                    .arg(defaults.leftOut.join(QStringLiteral(", "))));
    return defaults.leftOut;
}

} // namespace sorvel::shell

#include "runtime/user_runtime_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sorvel::runtime {

std::optional<RuntimeFolderProblem> checkPrivateFolder(const QString &path, uid_t user) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return RuntimeFolderProblem{QStringLiteral("the runtime folder cannot be examined: %1")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode)) {
        return RuntimeFolderProblem{QStringLiteral("the runtime folder is not a plain folder")};
    }
    if (status.st_uid != user) {
        return RuntimeFolderProblem{QStringLiteral("the runtime folder belongs to another user")};
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return RuntimeFolderProblem{QStringLiteral("the runtime folder is open to other users")};
    }
    return std::nullopt;
}

std::variant<QString, RuntimeFolderProblem> locateUserRuntimeFolder(const QProcessEnvironment &environment,
                                                                    uid_t user) {
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        if (!QDir::isAbsolutePath(runtime)) {
            return RuntimeFolderProblem{QStringLiteral("XDG_RUNTIME_DIR is not an absolute path")};
        }
        if (auto problem = checkPrivateFolder(runtime, user)) {
            return *problem;
        }
        return QDir::cleanPath(runtime);
    }
    // Without a runtime folder the lock goes below the user's own home: a shared folder such as /tmp would let
    // another user take the name first and so keep the program from starting, or from being kept to one copy.
    QString cache = environment.value(QStringLiteral("XDG_CACHE_HOME"));
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        const QString home = environment.value(QStringLiteral("HOME"));
        if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
            return RuntimeFolderProblem{QStringLiteral("neither XDG_RUNTIME_DIR nor an absolute HOME is set")};
        }
        cache = home + QStringLiteral("/.cache");
    }
    if (!QDir().mkpath(cache)) {
        return RuntimeFolderProblem{QStringLiteral("the folder %1 cannot be created").arg(cache)};
    }
    const QString own = QDir::cleanPath(cache + QStringLiteral("/sorvel-runtime"));
    // mkdir either creates it owner-only or fails because something is there already; the check then decides
    // whether that something may be used.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        return RuntimeFolderProblem{QStringLiteral("the runtime folder cannot be created: %1")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (auto problem = checkPrivateFolder(own, user)) {
        return *problem;
    }
    return own;
}

QString runtimeFileStem(const QString &identifier) {
    QString stem;
    for (const QChar c : identifier.left(80)) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                             c == u'.' || c == u'-' || c == u'_';
        stem.append(allowed ? c : u'_');
    }
    if (stem.isEmpty() || stem.startsWith(u'.')) {
        stem.prepend(u'_');
    }
    return stem;
}

} // namespace sorvel::runtime

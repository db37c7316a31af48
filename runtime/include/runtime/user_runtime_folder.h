#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <sys/types.h>

#include <optional>
#include <variant>

#include <unistd.h>

namespace sorvel::runtime {

struct RuntimeFolderProblem {
    QString description;
};

// The user's private folder for sockets and locks: XDG_RUNTIME_DIR when set, otherwise a folder of our own in the
// user's cache folder (XDG_CACHE_HOME, or ~/.cache), created owner-only. Either way it must be a real folder (not a
// symbolic link) owned by `user` and closed to everyone else; anything else is refused rather than used.
std::variant<QString, RuntimeFolderProblem> locateUserRuntimeFolder(const QProcessEnvironment &environment,
                                                                    uid_t user = ::geteuid());

// Tells what is wrong with `path` as a private folder of `user`, or nothing.
std::optional<RuntimeFolderProblem> checkPrivateFolder(const QString &path, uid_t user);

// File-name part made from an identifier: letters, digits, '.', '-' and '_' kept, everything else '_'.
QString runtimeFileStem(const QString &identifier);

} // namespace sorvel::runtime

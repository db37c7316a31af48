#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace desktopentries::detail {

// The user's own folder of one kind: `variable` when it names an absolute path, else `fallback` below HOME.
QString xdgUserFolder(const QProcessEnvironment &environment, const char *variable, const char *fallback);

// The system folders of one kind, in order: `variable` (colon-separated) or else `fallback`, absolute ones only,
// each once, without `userFolder`.
QStringList xdgSystemFolders(const QProcessEnvironment &environment, const char *variable, const char *fallback,
                             const QString &userFolder);

} // namespace desktopentries::detail

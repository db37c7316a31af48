#pragma once

#include <QString>
#include <QStringList>

namespace desktopentries {

// The folders PATH names, in order, absolute ones only: where a program named without a path is looked for.
QStringList programSearchPathFromEnvironment();

// Whether the program an entry's TryExec key names is installed: an absolute path must be an executable file, any
// other name an executable file in one of `searchPath`'s folders. An empty TryExec asks for nothing. An entry whose
// TryExec program is missing is left over from a program that is gone (its package removed, the entry not).
bool isTryExecProgramInstalled(const QString &tryExec, const QStringList &searchPath);

} // namespace desktopentries

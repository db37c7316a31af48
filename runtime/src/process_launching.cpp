#include "runtime/process_launching.h"

#include <QProcess>

namespace sorvel::runtime {

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                          const QString &workingDirectory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace sorvel::runtime

/*
 * Starts programs detached from this process by handing program, arguments and working directory
 * unchanged to startDetachedQuietly and returning its answer.
 */
#include "runtime/process_launching.h"

#include "foundation/detached_process.h"

namespace sorvel::runtime {

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                          const QString &workingDirectory) {
    return foundation::startDetachedQuietly(program, arguments, workingDirectory);
}

} // namespace sorvel::runtime

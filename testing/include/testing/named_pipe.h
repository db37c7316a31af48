#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testing_support {

// Makes a named pipe at `path`, as a hostile or damaged folder may hold one where a file is expected: whoever opens
// it for reading waits until a writer comes. False when it could not be made.
inline bool makePipe(const QString &path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace testing_support

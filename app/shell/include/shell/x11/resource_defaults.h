#pragma once

#include "sorvel/core/log_channel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

typedef struct _XDisplay Display;

namespace sorvel::shell {

// Xlib builds a display's resource defaults the first time anything asks it for one, and the cursor library asks
// on the GUI thread when the first window shows a cursor. It reads the user's resource files with a blocking open:
// ~/.Xdefaults when the server holds no resources, then $XENVIRONMENT or ~/.Xdefaults-<host>. A pipe standing for
// one of them would freeze the program before its first window appears.

// The files Xlib reads, in its order, given the server's resource string (none when it holds none).
QStringList userResourceFiles(bool serverHoldsResources, const QString &home, const QString &environmentFile,
                              const QString &hostName);

// The resource text Xlib would build from the server's string and those of `files` that are regular files (read
// with a bound), each later one taking precedence; and the files left out because they are not.
struct ResourceDefaults {
    QByteArray text;
    QStringList leftOut;
};
ResourceDefaults readResourceDefaults(const std::optional<QByteArray> &serverResources, const QStringList &files);

// Run on the application's own display before any window shows. When one of the user's resource files is not a
// regular file, gives the display a resource database made as Xlib would make it, without that file, so that Xlib
// never opens it, and logs it. Answers the files left out.
QStringList keepBlockingFilesFromResourceDefaults(Display *display, const LogChannel &log);

} // namespace sorvel::shell

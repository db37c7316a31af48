#pragma once

#include <QString>

namespace sorvel::shell {

// The X cursor library opens each cursor theme's index.theme and cursor files along its search path with a
// blocking open, on the GUI thread, whenever a window first shows a cursor; a pipe standing in for one of them
// would freeze the program before its first window appears. This gives the search path (`configured`, the value
// of XCURSOR_PATH, or the library's own default when empty) without the folders in which such a file stands, so
// that the program is set up with it before the application object exists. A leading "~" means `homePath`.
QString cursorSearchPathWithoutBlockingFiles(const QString &configured, const QString &homePath);

} // namespace sorvel::shell

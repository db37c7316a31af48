#pragma once

#include "desktopentries/desktop_entry.h"

#include <QIcon>

namespace desktopentries {

// The entry's icon: a file when Icon holds an absolute path, otherwise the icon theme's icon of that name.
// Null when the entry names no icon or nothing is found.
QIcon iconForEntry(const DesktopEntry &entry);

} // namespace desktopentries

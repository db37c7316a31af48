#pragma once

#include "desktopentries/desktop_entry.h"

#include <QIcon>

namespace desktopentries {

// Icon files larger than this are not read: real application icons are far smaller.
inline constexpr qint64 maximumIconFileSize = 4 * 1024 * 1024;

// The entry's icon: a file when Icon holds an absolute path, otherwise the icon theme's icon of that name.
// Null when the entry names no icon or nothing is found.
QIcon iconForEntry(const DesktopEntry &entry);

// The picture in the file at `path`, read at once; null for anything but a regular, readable picture file of at
// most maximumIconFileSize bytes.
QIcon iconFromFile(const QString &path);

} // namespace desktopentries

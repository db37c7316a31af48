#pragma once

#include "desktopentries/desktop_entry.h"

#include <QIcon>

namespace desktopentries {

class IconThemeResolver;

// Icon files larger than this are not read: real application icons are far smaller.
inline constexpr qint64 maximumIconFileSize = 4 * 1024 * 1024;
// Pictures wider or taller than this are not decoded: a small, well-compressed file can hold a picture whose
// decoding takes seconds and hundreds of megabytes. Drawings (SVG) are rendered at the size asked for instead.
inline constexpr int maximumIconPixelSide = 2048;
// The size icons are decoded at unless the caller asks for another: enough for list rows on a doubled screen.
inline constexpr int defaultIconDecodeSide = 64;

// The entry's icon: a file when Icon holds an absolute path, otherwise the icon theme's icon of that name, found
// by `theme`. Null when the entry names no icon or nothing usable is found.
QIcon iconForEntry(const DesktopEntry &entry, IconThemeResolver &theme, int side = defaultIconDecodeSide);

// The picture in the file at `path`, read at once and decoded no larger than `side` pixels square (aspect kept);
// null for anything but a regular, readable picture file of at most maximumIconFileSize bytes and at most
// maximumIconPixelSide pixels wide and tall.
QIcon iconFromFile(const QString &path, int side = defaultIconDecodeSide);

} // namespace desktopentries

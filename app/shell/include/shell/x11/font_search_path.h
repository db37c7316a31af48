#pragma once

#include "sorvel/core/log_channel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sorvel::shell {

// Fontconfig scans its font folders when the application object sets up its fonts, on the GUI thread, and opens
// every file it finds there with a blocking open: a pipe, device or socket standing in one of the user's font folders
// would freeze the program before its first window appears.

// The folders of `configured` that lie within one of `userFolders` and hold, at any depth fontconfig scans, a file
// that is neither regular nor a folder (or more entries than are worth examining). Links are judged by what they
// point to, without opening it; links to folders outside the user's folders are not followed.
QStringList fontFoldersWithBlockingFiles(const QStringList &configured, const QStringList &userFolders);

// A fontconfig configuration that reads `baseConfiguration` whole (the user's own settings included), then scans
// the folders of `configured` except those in `leftOut`.
QByteArray fontConfigurationWithout(const QString &baseConfiguration, const QStringList &configured,
                                    const QStringList &leftOut);

// Run before the application object exists. When one of the user's font folders (below $HOME or $XDG_DATA_HOME)
// holds such a file, writes a configuration that leaves those folders out to `configurationPath` (in the user's
// private runtime folder), points FONTCONFIG_FILE at it and logs the folders; the user's font setup stays as it was
// otherwise. Answers the folders left out.
QStringList keepBlockingFilesFromFontSearch(const QString &configurationPath, const LogChannel &log);

} // namespace sorvel::shell

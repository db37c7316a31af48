#pragma once

#include "sorvel/core/log_channel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel::shell {

// Fontconfig scans its font folders when the application object sets up its fonts, on the GUI thread, and opens
// every file it finds there with a blocking open: a pipe, device or socket standing in one of the user's font folders
// would freeze the program before its first window appears.

// The folders of `configured` that lie within one of `userFolders` and hold, at any depth fontconfig scans, a file
// that is neither regular nor a folder (or more entries than are worth examining). Links are judged by what they
// point to, without opening it; links to folders outside the user's folders are not followed.
QStringList fontFoldersWithBlockingFiles(const QStringList &configured, const QStringList &userFolders);

// The parts of the user's home that fontconfig reads besides the font folders: its settings and its caches. It
// opens those with a blocking open too.
struct UserFontconfigFolders {
    // The settings, in the order fontconfig reads them: $XDG_CONFIG_HOME/fontconfig's conf.d and fonts.conf, then
    // ~/.fonts.conf.d and ~/.fonts.conf.
    QStringList settings;
    // $XDG_CACHE_HOME/fontconfig and ~/.fontconfig.
    QStringList caches;
    // The user's font folders the system's configuration names: $XDG_DATA_HOME/fonts and ~/.fonts.
    QStringList fonts;

    // Unset or relative XDG folders fall back on their defaults below `home`.
    static UserFontconfigFolders of(const QString &home, const QString &configHome, const QString &cacheHome,
                                    const QString &dataHome);
};

// The entries at or below `paths` that are neither regular files nor folders, links judged by what they point to
// (without opening it) and followed wherever they lead. A path holding more entries than are worth examining is
// named itself.
QStringList filesThatWouldWait(const QStringList &paths);

// What a written configuration puts in place of the user's settings and caches when fontconfig is kept from reading
// them itself: a cache folder of the program's own, and those of the user's settings that can be read.
struct UserFontconfigReplacement {
    QString cacheFolder;
    QStringList settings;
};

// A fontconfig configuration that reads `baseConfiguration` whole (the user's own settings included, unless fontconfig
// is kept from the home folder), then scans the folders of `configured` except those in `leftOut`, and, with a
// replacement, caches in its folder and reads its settings last.
QByteArray fontConfigurationWithout(const QString &baseConfiguration, const QStringList &configured,
                                    const QStringList &leftOut,
                                    const std::optional<UserFontconfigReplacement> &replacement = std::nullopt);

// Run before the application object exists. When one of the user's font folders (below $HOME or $XDG_DATA_HOME)
// holds such a file, writes a configuration that leaves those folders out to `configurationPath` (in the user's
// private runtime folder), points FONTCONFIG_FILE at it and logs the folders; the user's font setup stays as it was
// otherwise. When such a file stands among the user's fontconfig settings or caches, fontconfig is kept from the home
// folder altogether, and the written configuration gives back the user's font folders, their settings when those are
// sound, and a cache in `cacheFolder`. Answers what is left out: font folders, settings and cache entries.
QStringList keepBlockingFilesFromFontSearch(const QString &configurationPath, const QString &cacheFolder,
                                            const LogChannel &log);

} // namespace sorvel::shell

#include "shell/x11/font_search_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <algorithm>

namespace sorvel::shell {

namespace {

// A tree holding more entries than this is not examined further and left out: nothing real comes near it.
constexpr int maximumExaminedFontEntries = 50000;

bool isWithin(const QString &path, const QString &folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

bool isWithinAny(const QString &path, const QStringList &folders) {
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) { return isWithin(path, folder); });
}

// Walks one configured folder as fontconfig would, without opening anything but folders.
class FontTreeExamination {
public:
    // False when a file in the tree could make an open wait, or the tree is too large to tell.
    bool holdsOnlyPlainFiles(const QString &folder) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || m_visited.contains(real)) {
            // Missing (fontconfig skips it), or met before through a link.
            return true;
        }
        m_visited.insert(real);
        const QDir base(folder);
        const auto filters = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QString &name : base.entryList(filters)) {
            if (++m_examined > maximumExaminedFontEntries) {
                return false;
            }
            const QString path = base.filePath(name);
            // stat() follows links without opening what they point to, so a pipe cannot make it wait.
            struct stat status {};
            if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
                continue;
            }
            if (S_ISREG(status.st_mode)) {
                continue;
            }
            if (!S_ISDIR(status.st_mode)) {
                return false;
            }
            // A link is followed wherever it leads, as fontconfig follows it: a link in the user's folder to a
            // folder elsewhere puts that folder's files in the scan too.
            if (!holdsOnlyPlainFiles(path)) {
                return false;
            }
        }
        return true;
    }

private:
    QSet<QString> m_visited;
    int m_examined = 0;
};

// Collects the entries below one path that would make an open wait, sharing one bound over every path walked.
class WaitingFileSearch {
public:
    void search(const QString &path, const QString &named) {
        struct stat status {};
        // stat() follows links without opening what they point to.
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)) {
            return;
        }
        if (!S_ISDIR(status.st_mode)) {
            m_found.append(path);
            return;
        }
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || m_visited.contains(real)) {
            return;
        }
        m_visited.insert(real);
        const QDir base(path);
        const auto filters = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QString &name : base.entryList(filters)) {
            if (++m_examined > maximumExaminedFontEntries) {
                if (!m_found.contains(named)) {
                    m_found.append(named);
                }
                return;
            }
            search(base.filePath(name), named);
        }
    }

    QStringList found() const { return m_found; }

private:
    QSet<QString> m_visited;
    QStringList m_found;
    int m_examined = 0;
};

QString xmlText(const QString &text) {
    return text.toHtmlEscaped();
}

struct FontconfigSetup {
    QString configurationFile;
    QStringList folders;
};

// What fontconfig would read: its configuration file and the font folders named there, from parsing the
// configuration alone. No font file is opened.
FontconfigSetup readFontconfigSetup() {
    FontconfigSetup setup;
    FcConfig *config = FcConfigCreate();
    if (!config) {
        return setup;
    }
    if (FcConfigParseAndLoad(config, nullptr, FcFalse)) {
        if (FcChar8 *file = FcConfigGetFilename(config, nullptr)) {
            setup.configurationFile = QFile::decodeName(reinterpret_cast<const char *>(file));
            FcStrFree(file);
        }
        // Before any scan, the font folders are exactly those the configuration names.
        if (FcStrList *folders = FcConfigGetFontDirs(config)) {
            while (FcChar8 *folder = FcStrListNext(folders)) {
                setup.folders.append(QFile::decodeName(reinterpret_cast<const char *>(folder)));
            }
            FcStrListDone(folders);
        }
    }
    FcConfigDestroy(config);
    return setup;
}

} // namespace

QStringList fontFoldersWithBlockingFiles(const QStringList &configured, const QStringList &userFolders) {
    QStringList blocking;
    for (const QString &folder : configured) {
        if (!isWithinAny(folder, userFolders)) {
            continue;
        }
        struct stat status {};
        const bool present = ::stat(QFile::encodeName(folder).constData(), &status) == 0;
        FontTreeExamination examination;
        if ((present && !S_ISDIR(status.st_mode)) || !examination.holdsOnlyPlainFiles(folder)) {
            blocking.append(folder);
        }
    }
    return blocking;
}

UserFontconfigFolders UserFontconfigFolders::of(const QString &home, const QString &configHome,
                                                const QString &cacheHome, const QString &dataHome) {
    const auto orDefault = [&](const QString &folder, const QString &fallback) {
        return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : home + u'/' + fallback;
    };
    const QString config = orDefault(configHome, QStringLiteral(".config"));
    const QString cache = orDefault(cacheHome, QStringLiteral(".cache"));
    const QString data = orDefault(dataHome, QStringLiteral(".local/share"));
    UserFontconfigFolders folders;
    folders.settings = {config + QStringLiteral("/fontconfig/conf.d"),
                        config + QStringLiteral("/fontconfig/fonts.conf"), home + QStringLiteral("/.fonts.conf.d"),
                        home + QStringLiteral("/.fonts.conf")};
    folders.caches = {cache + QStringLiteral("/fontconfig"), home + QStringLiteral("/.fontconfig")};
    folders.fonts = {data + QStringLiteral("/fonts"), home + QStringLiteral("/.fonts")};
    return folders;
}

QStringList filesThatWouldWait(const QStringList &paths) {
    WaitingFileSearch search;
    for (const QString &path : paths) {
        search.search(path, path);
    }
    return search.found();
}

QByteArray fontConfigurationWithout(const QString &baseConfiguration, const QStringList &configured,
                                    const QStringList &leftOut,
                                    const std::optional<UserFontconfigReplacement> &replacement) {
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<!-- Written by Sorvel at start-up: font folders, settings and caches holding a "
                                  "pipe, device or socket are left out, as fontconfig would wait on them. -->\n"
                                  "<fontconfig>\n");
    text += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n").arg(xmlText(baseConfiguration));
    // The folders the base named are dropped and named again, without the left-out ones.
    text += QStringLiteral("  <reset-dirs/>\n");
    for (const QString &folder : configured) {
        if (!leftOut.contains(folder)) {
            text += QStringLiteral("  <dir>%1</dir>\n").arg(xmlText(folder));
        }
    }
    if (replacement) {
        if (!replacement->cacheFolder.isEmpty()) {
            text += QStringLiteral("  <cachedir>%1</cachedir>\n").arg(xmlText(replacement->cacheFolder));
        }
        for (const QString &settings : replacement->settings) {
            text += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n").arg(xmlText(settings));
        }
    }
    text += QStringLiteral("</fontconfig>\n");
    return text.toUtf8();
}

QStringList keepBlockingFilesFromFontSearch(const QString &configurationPath, const QString &cacheFolder,
                                            const LogChannel &log) {
    const QString home = QDir::homePath();
    QStringList userFolders;
    for (const QString &root : {home, qEnvironmentVariable("XDG_DATA_HOME")}) {
        if (QDir::isAbsolutePath(root) && root != QStringLiteral("/")) {
            userFolders.append(QDir::cleanPath(root));
        }
    }
    if (userFolders.isEmpty()) {
        return {};
    }
    const UserFontconfigFolders user =
        UserFontconfigFolders::of(QDir::cleanPath(home), qEnvironmentVariable("XDG_CONFIG_HOME"),
                                  qEnvironmentVariable("XDG_CACHE_HOME"), qEnvironmentVariable("XDG_DATA_HOME"));
    const QStringList waitingSettings = filesThatWouldWait(user.settings);
    const QStringList waitingCaches = filesThatWouldWait(user.caches);
    std::optional<UserFontconfigReplacement> replacement;
    if (!waitingSettings.isEmpty() || !waitingCaches.isEmpty()) {
        // The system's configuration names the user's settings and caches relative to the home folder, and
        // fontconfig would parse them even to tell which font folders there are: it is kept from the home folder
        // before it reads anything, and what it may read there is named again by full path.
        FcConfigEnableHome(FcFalse);
        replacement = UserFontconfigReplacement{cacheFolder, waitingSettings.isEmpty() ? user.settings : QStringList()};
        log.warning(QStringLiteral("Font settings and caches in %1 are not used: %2 would make font loading wait. "
                                   "Remove it to use them again.")
                        .arg((user.settings + user.caches).join(QStringLiteral(", ")),
                             (waitingSettings + waitingCaches).join(QStringLiteral(", "))));
    }
    FontconfigSetup setup = readFontconfigSetup();
    if (replacement) {
        for (const QString &folder : user.fonts) {
            if (!setup.folders.contains(folder)) {
                setup.folders.append(folder);
            }
        }
    }
    const QStringList leftOut = fontFoldersWithBlockingFiles(setup.folders, userFolders);
    const QStringList leftOutParts = leftOut + (replacement ? waitingSettings + waitingCaches : QStringList());
    if ((leftOut.isEmpty() && !replacement) || setup.configurationFile.isEmpty()) {
        return replacement ? leftOutParts : QStringList();
    }
    QSaveFile file(configurationPath);
    const bool written =
        !configurationPath.isEmpty() && file.open(QIODevice::WriteOnly) &&
        file.write(fontConfigurationWithout(setup.configurationFile, setup.folders, leftOut, replacement)) >= 0 &&
        file.commit();
    if (!written) {
        // Without a configuration of its own, fontconfig is kept from the home folder: the user's fonts are not
        // used, but nothing it reads can make it wait.
        FcConfigEnableHome(FcFalse);
        log.error(QStringLiteral("Font folders, settings or caches hold a file that is not a regular file (%1), but "
                                 "the font configuration that leaves them out could not be written (%2): no font, "
                                 "setting or cache of the home folder is used.")
                      .arg(leftOutParts.join(QStringLiteral(", ")),
                           configurationPath.isEmpty() ? QStringLiteral("no private folder") : file.errorString()));
        return leftOutParts;
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
    if (!leftOut.isEmpty()) {
        log.warning(QStringLiteral("Fonts in %1 are not used: the folder holds a pipe, device or socket that font "
                                   "loading would wait on. Remove it to use these fonts again.")
                        .arg(leftOut.join(QStringLiteral(", "))));
    }
    return leftOutParts;
}

} // namespace sorvel::shell

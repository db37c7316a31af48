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
    explicit FontTreeExamination(const QStringList &userFolders) : m_userFolders(userFolders) {}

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
            const QString target = QFileInfo(path).canonicalFilePath();
            // A link that leads out of the user's folders is not followed: what lies there is not theirs to place.
            if (!isWithinAny(target, m_userFolders)) {
                continue;
            }
            if (!holdsOnlyPlainFiles(path)) {
                return false;
            }
        }
        return true;
    }

private:
    QStringList m_userFolders;
    QSet<QString> m_visited;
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
        FontTreeExamination examination(userFolders);
        if ((present && !S_ISDIR(status.st_mode)) || !examination.holdsOnlyPlainFiles(folder)) {
            blocking.append(folder);
        }
    }
    return blocking;
}

QByteArray fontConfigurationWithout(const QString &baseConfiguration, const QStringList &configured,
                                    const QStringList &leftOut) {
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<!-- Written by Sorvel at start-up: font folders holding a pipe, device or socket "
                                  "are left out, as fontconfig would wait on them. -->\n"
                                  "<fontconfig>\n");
    text += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n").arg(xmlText(baseConfiguration));
    // The folders the base named are dropped and named again, without the left-out ones.
    text += QStringLiteral("  <reset-dirs/>\n");
    for (const QString &folder : configured) {
        if (!leftOut.contains(folder)) {
            text += QStringLiteral("  <dir>%1</dir>\n").arg(xmlText(folder));
        }
    }
    text += QStringLiteral("</fontconfig>\n");
    return text.toUtf8();
}

QStringList keepBlockingFilesFromFontSearch(const QString &configurationPath, const LogChannel &log) {
    QStringList userFolders;
    for (const QString &root : {QDir::homePath(), qEnvironmentVariable("XDG_DATA_HOME")}) {
        if (QDir::isAbsolutePath(root) && root != QStringLiteral("/")) {
            userFolders.append(QDir::cleanPath(root));
        }
    }
    if (userFolders.isEmpty()) {
        return {};
    }
    const FontconfigSetup setup = readFontconfigSetup();
    const QStringList leftOut = fontFoldersWithBlockingFiles(setup.folders, userFolders);
    if (leftOut.isEmpty() || setup.configurationFile.isEmpty()) {
        return {};
    }
    QSaveFile file(configurationPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(fontConfigurationWithout(setup.configurationFile, setup.folders, leftOut)) < 0 || !file.commit()) {
        log.error(QStringLiteral("Font folders hold a file that is not a regular file (%1), but the font "
                                 "configuration that leaves them out could not be written: %2")
                      .arg(leftOut.join(QStringLiteral(", ")), file.errorString()));
        return {};
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
    log.warning(QStringLiteral("Fonts in %1 are not used: the folder holds a pipe, device or socket that font "
                               "loading would wait on. Remove it to use these fonts again.")
                    .arg(leftOut.join(QStringLiteral(", "))));
    return leftOut;
}

} // namespace sorvel::shell

#include "desktopentries/desktop_entry_catalog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace desktopentries {

namespace {
QString canonical(const QString &filePath) {
    const QString resolved = QFileInfo(filePath).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(filePath).absoluteFilePath()) : resolved;
}
// Modification times of every applications folder and sub-folder, which change when an entry is added or removed,
// and of every entry, which change when one is written over in place (an editor saving, a package manager
// updating): the folder's own time stays as it was then.
QHash<QString, qint64> stampsOfFolders(const QStringList &roots, bool withEntries) {
    QHash<QString, qint64> stamps;
    for (const QString &root : roots) {
        const QFileInfo info(root);
        stamps.insert(root, info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1);
        if (!info.isDir()) {
            continue;
        }
        QDirIterator it(root, {QStringLiteral("*.desktop")},
                        withEntries ? QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot
                                    : QDir::AllDirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().isDir() || path.endsWith(QLatin1String(".desktop"))) {
                stamps.insert(path, it.fileInfo().lastModified().toMSecsSinceEpoch());
            }
        }
    }
    return stamps;
}

// File systems keep modification times in steps (a clock tick, whole seconds on some), so a folder changed just
// before a reading may change again under the same time. Such a folder's stamp is kept as one that no later
// reading equals, and the folder is read again next time.
constexpr qint64 untrustedStampAgeMs = 2000;
constexpr qint64 untrustedStamp = std::numeric_limits<qint64>::min();

QHash<QString, qint64> trustedStamps(QHash<QString, qint64> stamps, qint64 readAtMs) {
    for (auto it = stamps.begin(); it != stamps.end(); ++it) {
        if (it.value() >= readAtMs - untrustedStampAgeMs) {
            it.value() = untrustedStamp;
        }
    }
    return stamps;
}

} // namespace

DesktopEntryCatalog::DesktopEntryCatalog(XdgDataDirectories directories, QString locale, QStringList programSearchPath)
    : m_directories(std::move(directories)), m_locale(std::move(locale)),
      m_programSearchPath(std::move(programSearchPath)) {
    reload();
}

void DesktopEntryCatalog::reload() {
    m_byId.clear();
    m_idByLowerId.clear();
    m_idsByLowerTail.clear();
    m_idByPath.clear();
    m_problems.clear();
    const qint64 readAtMs = QDateTime::currentMSecsSinceEpoch();
    m_folderStamps = trustedStamps(readFolderStamps(m_directories), readAtMs);

    QSet<QString> seen;
    for (const QString &root : m_directories.applicationDirectories()) {
        const QDir rootDir(root);
        if (!rootDir.exists()) {
            continue;
        }
        QStringList files;
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        // Directory order is arbitrary; sorting makes the result the same on every run.
        std::sort(files.begin(), files.end());
        for (const QString &file : files) {
            QString id = rootDir.relativeFilePath(file);
            id.chop(8);
            id.replace(u'/', u'-');
            if (id.isEmpty() || seen.contains(id)) {
                continue;
            }
            auto result = readDesktopEntryFile(file, m_locale);
            if (const auto *error = std::get_if<DesktopEntryError>(&result)) {
                // A broken copy does not hide a readable one further down.
                m_problems.append({file, error->description});
                continue;
            }
            auto entry = std::get<DesktopEntry>(std::move(result));
            // Left over from a program that is gone: not installed, and no hindrance to a copy further down.
            if (!entry.hidden && !isTryExecProgramInstalled(entry.tryExec, m_programSearchPath)) {
                continue;
            }
            seen.insert(id);
            if (entry.hidden) {
                continue;
            }
            entry.id = id;
            m_idByLowerId.insert(id.toLower(), id);
            if (const qsizetype dot = id.lastIndexOf(u'.'); dot > 0 && dot + 1 < id.size()) {
                m_idsByLowerTail[id.mid(dot + 1).toLower()].append(id);
            }
            m_idByPath.insert(canonical(file), id);
            m_byId.insert(id, std::move(entry));
        }
    }
}

DesktopEntryCatalog::FolderStamps DesktopEntryCatalog::readFolderStamps(const XdgDataDirectories &directories) {
    return stampsOfFolders(directories.applicationDirectories(), true);
}

bool DesktopEntryCatalog::reloadIfChanged() {
    // Asked on the GUI thread for a window no entry names: an entry installed since shows in its folder's time, and
    // the folders are far fewer than the entries. One written over in place is the refresher's to find.
    const auto folders = stampsOfFolders(m_directories.applicationDirectories(), false);
    const bool foldersAsRead = std::all_of(folders.keyValueBegin(), folders.keyValueEnd(), [this](const auto &stamp) {
        const auto known = m_folderStamps.constFind(stamp.first);
        return known != m_folderStamps.constEnd() && *known == stamp.second;
    });
    if (foldersAsRead) {
        return false;
    }
    // A copy shares the tables it was made from: they are copied only as reload() changes them.
    const DesktopEntryCatalog before = *this;
    reload();
    return !holdsTheSameAs(before);
}

bool DesktopEntryCatalog::holdsTheSameAs(const DesktopEntryCatalog &other) const {
    return m_byId == other.m_byId && m_problems == other.m_problems;
}

std::optional<DesktopEntry> DesktopEntryCatalog::entry(const QString &id) const {
    if (const auto it = m_byId.constFind(id); it != m_byId.cend()) {
        return *it;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryCatalog::installedEntry(const QString &id) const {
    // Ids come from files and the clipboard too: one that could leave the applications folders names nothing.
    if (id.isEmpty() || id.startsWith(u'.') || id.contains(u'/') || id.contains(QChar(0))) {
        return std::nullopt;
    }
    // The file the catalogue read the id from may sit in a sub-folder ("kde/viewer.desktop" for "kde-viewer"),
    // where the id alone does not lead.
    const auto known = m_byId.constFind(id);
    const QString knownFile = known != m_byId.cend() ? known->filePath : QString();
    for (const QString &root : m_directories.applicationDirectories()) {
        QStringList files{root + QLatin1Char('/') + id + QStringLiteral(".desktop")};
        if (!knownFile.isEmpty() && knownFile.startsWith(root + QLatin1Char('/')) && knownFile != files.first()) {
            files.append(knownFile);
        }
        for (const QString &file : files) {
            if (!QFileInfo(file).isFile()) {
                continue;
            }
            // Read again, however recently the catalogue was: the entry may have been edited since.
            auto result = readDesktopEntryFile(file, m_locale);
            auto *read = std::get_if<DesktopEntry>(&result);
            if (!read || (!read->hidden && !isTryExecProgramInstalled(read->tryExec, m_programSearchPath))) {
                continue;
            }
            if (read->hidden) {
                return std::nullopt;
            }
            read->id = id;
            return std::move(*read);
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryCatalog::entryForFile(const QString &filePath) const {
    if (const auto it = m_idByPath.constFind(canonical(filePath)); it != m_idByPath.cend()) {
        return entry(*it);
    }
    return std::nullopt;
}

std::optional<QString> DesktopEntryCatalog::idMatchingCaseInsensitively(const QString &name) const {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    if (m_byId.contains(name)) {
        return name;
    }
    if (const auto it = m_idByLowerId.constFind(name.toLower()); it != m_idByLowerId.cend()) {
        return *it;
    }
    return std::nullopt;
}

std::optional<QString> DesktopEntryCatalog::idWithReverseDnsTail(const QString &name) const {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const auto it = m_idsByLowerTail.constFind(name.toLower());
    if (it == m_idsByLowerTail.cend() || it->size() != 1) {
        return std::nullopt;
    }
    return it->first();
}

QStringList DesktopEntryCatalog::idsWithStartupWMClass(const QString &windowClass) const {
    QStringList exact;
    QStringList folded;
    if (windowClass.isEmpty()) {
        return {};
    }
    for (const auto &entry : m_byId) {
        if (entry.startupWMClass.isEmpty()) {
            continue;
        }
        if (entry.startupWMClass == windowClass) {
            exact.append(entry.id);
        } else if (entry.startupWMClass.compare(windowClass, Qt::CaseInsensitive) == 0) {
            folded.append(entry.id);
        }
    }
    std::sort(exact.begin(), exact.end());
    std::sort(folded.begin(), folded.end());
    return exact + folded;
}

QList<DesktopEntry> DesktopEntryCatalog::entries() const {
    QList<DesktopEntry> result = m_byId.values();
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return result;
}

} // namespace desktopentries

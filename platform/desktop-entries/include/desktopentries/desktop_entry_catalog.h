#pragma once

#include "desktopentries/desktop_entry.h"
#include "desktopentries/installed_program.h"
#include "desktopentries/xdg_data_directories.h"

#include <QHash>
#include <QList>

#include <optional>

namespace desktopentries {

// Every desktop entry found in the applications folders of the XDG data folders, by id. Where several folders
// hold one id, the one with the highest precedence wins; a hidden entry there deletes the id altogether.
// Files that cannot be read are left alone and listed in problems(). An entry whose TryExec program is missing
// (looked for in `programSearchPath`) counts as not installed, like an unreadable one: a copy further down may
// stand in. Copyable, so that a catalogue read on another thread can replace the one in use.
class DesktopEntryCatalog {
public:
    struct Problem {
        QString filePath;
        QString description;

        friend bool operator==(const Problem &, const Problem &) = default;
    };

    using FolderStamps = QHash<QString, qint64>;

    explicit DesktopEntryCatalog(XdgDataDirectories directories, QString locale = messagesLocaleFromEnvironment(),
                                 QStringList programSearchPath = programSearchPathFromEnvironment());

    // Reads the folders again (applications installed or removed meanwhile).
    void reload();
    // Reads them again only when a folder changed since the last reading (an entry was added, removed or renamed),
    // or changed so shortly before it that its time cannot tell a later change; cheap enough to call whenever a
    // window names an application the catalogue does not know. True when the entries or problems read differ.
    bool reloadIfChanged();
    // The same entries and problems, whatever the folders' times.
    bool holdsTheSameAs(const DesktopEntryCatalog &other) const;

    std::optional<DesktopEntry> entry(const QString &id) const;
    // The entry of `id` as the folders hold it now, without reading them all again: the first installed copy of
    // the id in precedence order (the file "<id>.desktop" of each applications folder, or the file the catalogue
    // read the id from), read afresh, so that an entry edited, removed or hidden by a newer copy since the last
    // reading is seen at once. None when that first copy is hidden. An id that could name a path finds nothing.
    std::optional<DesktopEntry> installedEntry(const QString &id) const;
    // The entry read from `filePath`, when the catalogue holds that file under its id.
    std::optional<DesktopEntry> entryForFile(const QString &filePath) const;
    // The id whose file name equals `name` ignoring letter case, if exactly that id exists.
    std::optional<QString> idMatchingCaseInsensitively(const QString &name) const;
    // The one id of reverse-DNS form ("org.xfce.mousepad") whose last part equals `name` ignoring letter case; none
    // when no id or more than one id ends that way.
    std::optional<QString> idWithReverseDnsTail(const QString &name) const;
    // Ids whose StartupWMClass equals `windowClass` (exact match first, then ignoring case), in id order.
    QStringList idsWithStartupWMClass(const QString &windowClass) const;
    // All visible (not hidden) entries ordered by id.
    QList<DesktopEntry> entries() const;
    QList<Problem> problems() const { return m_problems; }
    const XdgDataDirectories &directories() const { return m_directories; }
    const QString &locale() const { return m_locale; }
    const QStringList &programSearchPath() const { return m_programSearchPath; }
    // The modification times of the applications folders, their sub-folders and their entries when they were last
    // read; one changed just before has a stamp that no reading equals.
    const FolderStamps &folderStamps() const { return m_folderStamps; }
    // The same times read now: they differ from folderStamps() once an entry was added, removed, renamed or written.
    static FolderStamps readFolderStamps(const XdgDataDirectories &directories);

private:
    XdgDataDirectories m_directories;
    QString m_locale;
    QStringList m_programSearchPath;
    QHash<QString, DesktopEntry> m_byId;
    QHash<QString, QString> m_idByLowerId;
    // Lower-cased last part of every dotted id, to the ids that end in it.
    QHash<QString, QStringList> m_idsByLowerTail;
    QHash<QString, QString> m_idByPath;
    QList<Problem> m_problems;
    FolderStamps m_folderStamps;
};

} // namespace desktopentries

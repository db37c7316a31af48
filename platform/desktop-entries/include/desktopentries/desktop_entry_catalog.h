#pragma once

#include "desktopentries/desktop_entry.h"
#include "desktopentries/xdg_data_directories.h"

#include <QHash>
#include <QList>

#include <optional>

namespace desktopentries {

// Every desktop entry found in the applications folders of the XDG data folders, by id. Where several folders
// hold one id, the one with the highest precedence wins; a hidden entry there deletes the id altogether.
// Files that cannot be read are left alone and listed in problems().
class DesktopEntryCatalog {
public:
    struct Problem {
        QString filePath;
        QString description;

        friend bool operator==(const Problem &, const Problem &) = default;
    };

    explicit DesktopEntryCatalog(XdgDataDirectories directories, QString locale = messagesLocaleFromEnvironment());

    // Reads the folders again (applications installed or removed meanwhile).
    void reload();
    // Reads them again only when a folder changed since the last reading (an entry was added, removed or renamed);
    // cheap enough to call whenever a window names an application the catalogue does not know.
    bool reloadIfChanged();

    std::optional<DesktopEntry> entry(const QString &id) const;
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

private:
    XdgDataDirectories m_directories;
    QString m_locale;
    QHash<QString, DesktopEntry> m_byId;
    QHash<QString, QString> m_idByLowerId;
    // Lower-cased last part of every dotted id, to the ids that end in it.
    QHash<QString, QStringList> m_idsByLowerTail;
    QHash<QString, QString> m_idByPath;
    QList<Problem> m_problems;
    QHash<QString, qint64> m_folderStamps;
};

} // namespace desktopentries

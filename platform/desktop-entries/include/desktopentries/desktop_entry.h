#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace desktopentries {

// The [Desktop Entry] group of one freedesktop desktop entry, with the localized strings already chosen.
struct DesktopEntry {
    // The desktop-file id: the path below an applications folder with '/' turned into '-', without ".desktop".
    QString id;
    // Where the entry was read from (absolute path); empty for entries parsed from memory.
    QString filePath;
    QString type;
    // The Name in the chosen language, cleaned of hidden layout characters as every outside text is.
    QString name;
    // The same Name as the file writes it, not cleaned: only for recognising a name the program stored from it
    // earlier, never for showing.
    QString writtenName;
    QString genericName;
    QString comment;
    QString exec;
    QString tryExec;
    // Working directory for the launched program.
    QString path;
    QString icon;
    QString startupWMClass;
    // The MIME types the application says it opens ("inode/directory", "x-scheme-handler/https").
    QStringList mimeTypes;
    bool noDisplay = false;
    // "Deleted": the entry masks entries of the same id with lower precedence and is never shown or launched.
    bool hidden = false;
    bool terminal = false;

    bool isApplication() const { return type == u"Application"; }

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

struct DesktopEntryError {
    QString description;

    friend bool operator==(const DesktopEntryError &, const DesktopEntryError &) = default;
};

using DesktopEntryResult = std::variant<DesktopEntry, DesktopEntryError>;

// Larger files are refused unread: no real entry comes near this, and the catalogue reads every file it finds.
inline constexpr qsizetype maximumDesktopEntrySize = 1024 * 1024;

// Parses the text of a desktop entry. `locale` has the form lang_COUNTRY.ENCODING@MODIFIER (any part but the
// language may be missing) and chooses among localized Name/GenericName/Comment values.
DesktopEntryResult parseDesktopEntry(const QByteArray &content, const QString &locale);

// Reads and parses the file at `filePath`; the id is taken from the file name.
DesktopEntryResult readDesktopEntryFile(const QString &filePath, const QString &locale);

// The locale used for localized keys when none is given: LC_ALL, LC_MESSAGES, then LANG.
QString messagesLocaleFromEnvironment();

// The desktop-file id of a file that does not sit below an applications folder: its name without ".desktop".
QString desktopFileIdFromFileName(const QString &filePath);

} // namespace desktopentries

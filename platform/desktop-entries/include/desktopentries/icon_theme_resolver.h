#pragma once

#include "desktopentries/icon_theme_index.h"
#include "desktopentries/xdg_data_directories.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace desktopentries {

// Finds icons of the desktop's icon theme by name, following the freedesktop icon theme rules: the chosen theme,
// its parents, "hicolor", then the loose pictures of the pixmaps folders. Everything it opens comes from outside
// the program, so each index.theme and each picture is read with the bounded regular-file read: a pipe, socket or
// device standing where a file belongs is passed over, never opened in a way that could wait. Qt's own theme
// loader opens such files on the GUI thread when an icon is first painted; the program's icons by name come from
// here instead.
//
// Made once by the composition root and handed to what shows themed icons. Remembers the themes it read, the names
// in the folders it looked into and the answers it gave, so icons installed while the program runs are found
// after a restart. GUI thread only.
class IconThemeResolver {
public:
    struct Folders {
        // Where themes are looked for, in order: ~/.icons, then each XDG data folder's "icons".
        QStringList themeBases;
        // The last resort for names no theme has: each XDG data folder's "pixmaps".
        QStringList pixmaps;

        static Folders fromDataDirectories(const XdgDataDirectories &data, const QString &homePath);
    };

    // `preferredTheme`: the desktop's theme; when it is empty, "hicolor" or not installed, the first installed of
    // a few common themes is used, so that a bare window manager still gets full icons.
    IconThemeResolver(Folders folders, const QString &preferredTheme);

    QString themeName() const { return m_themeName; }

    // The file that fits `iconName` best at `size` pixels, or empty when none is found. Names with a path in them
    // are refused; a trailing ".png", ".svg" or ".xpm" (common in old desktop entries) is ignored.
    QString findIconFile(const QString &iconName, int size);
    bool hasIcon(const QString &iconName) { return !findIconFile(iconName, defaultLookupSize).isEmpty(); }
    // The picture, read bounded and decoded at `size` pixels at most; null when nothing usable is found.
    QIcon icon(const QString &iconName, int size = defaultLookupSize);

    static constexpr int defaultLookupSize = 32;

private:
    struct Theme {
        QStringList roots;
        IconThemeIndex index;
    };

    const Theme *theme(const QString &name);
    QString findInTheme(const QString &name, int size, const QString &themeName, QStringList &visited);
    QString lookupIcon(const QString &name, int size, const Theme &theme);
    QString lookupFallback(const QString &name);
    // The names in a folder, read once; a file of the icon's name there that is a regular file.
    const QSet<QString> &listing(const QString &folder);
    QString candidate(const QString &folder, const QString &name);

    Folders m_folders;
    QStringList m_extensions;
    QHash<QString, std::optional<Theme>> m_themes;
    QHash<QString, QString> m_found;
    QHash<QString, QSet<QString>> m_listings;
    QString m_themeName;
};

} // namespace desktopentries

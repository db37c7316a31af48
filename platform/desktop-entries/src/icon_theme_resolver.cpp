/*
 * Turns an icon name into a file path, and into a QIcon on request. A lookup first goes through
 * the theme chosen at construction and the themes it inherits, then hicolor, then the pixmaps
 * folders, and stops at the first file found. Parsed themes, folder listings and finished lookups
 * are kept in tables filled on demand, misses included, and nothing here empties them. A resolver
 * that has already listed a folder therefore does not notice icons added to it later.
 */
#include "desktopentries/icon_theme_resolver.h"

#include "desktopentries/desktop_entry_icon.h"

#include "foundation/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <limits>
#include <sys/stat.h>

namespace desktopentries {

namespace {

// Compared with the number of themes visited in one lookup, not with the nesting of one chain:
// once 16 are listed, no further theme is searched.
constexpr int maximumParentDepth = 16;

// stat() follows links and never waits on what it finds; only regular files are candidates.
bool isRegularFile(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isDirectory(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString plainIconName(const QString &iconName) {
    // The name is later joined to folder paths, so a slash or a dot name could lead out of the
    // folder being searched.
    if (iconName.isEmpty() || iconName.contains(u'/') || iconName == u"." || iconName == u"..") {
        return {};
    }
    for (const char *suffix : {".png", ".svg", ".xpm"}) {
        if (iconName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            // Each suffix is four characters long, so "Editor.PNG" becomes "Editor", while
            // "org.example.Editor" keeps its dots.
            return iconName.chopped(4);
        }
    }
    return iconName;
}

} // namespace

IconThemeResolver::Folders IconThemeResolver::Folders::fromDataDirectories(const XdgDataDirectories &data,
                                                                           const QString &homePath) {
    Folders folders;
    // The order of the bases is their priority, so icons below the home folder come before those
    // of the data directories.
    if (!homePath.isEmpty()) {
        folders.themeBases.append(homePath + QStringLiteral("/.icons"));
    }
    for (const QString &folder : data.all()) {
        folders.themeBases.append(folder + QStringLiteral("/icons"));
        folders.pixmaps.append(folder + QStringLiteral("/pixmaps"));
    }
    return folders;
}

IconThemeResolver::IconThemeResolver(Folders folders, const QString &preferredTheme) : m_folders(std::move(folders)) {
    m_extensions = {QStringLiteral("png")};
    const auto formats = QImageReader::supportedImageFormats();
    // The order of m_extensions is the preference within one folder: png, then svg, then xpm. Svg
    // takes part only when Qt has a reader for it.
    if (formats.contains("svg")) {
        m_extensions.append(QStringLiteral("svg"));
    }
    m_extensions.append(QStringLiteral("xpm"));

    QStringList candidates;
    if (!preferredTheme.isEmpty() && preferredTheme != u"hicolor") {
        candidates.append(preferredTheme);
    }
    candidates.append({QStringLiteral("Adwaita"), QStringLiteral("breeze"), QStringLiteral("Papirus"),
                       QStringLiteral("elementary"), QStringLiteral("Tango")});
    // Stays in force when no candidate has a readable index. A preferred "hicolor" is not made a
    // candidate, so an installed theme from the list below still goes before it.
    m_themeName = QStringLiteral("hicolor");
    for (const QString &candidate : std::as_const(candidates)) {
        if (theme(candidate)) {
            m_themeName = candidate;
            break;
        }
    }
}

// Returns null for a theme that has no readable index in any base. The pointer leads into m_themes
// and must not be kept across another call, which may insert and move the entries.
const IconThemeResolver::Theme *IconThemeResolver::theme(const QString &name) {
    if (const auto known = m_themes.constFind(name); known != m_themes.constEnd()) {
        return known->has_value() ? &**known : nullptr;
    }
    std::optional<Theme> found;
    // Names also arrive from the inherits list of an index, so they are checked before they become
    // part of a path.
    if (!name.isEmpty() && !name.contains(u'/') && name != u"..") {
        QStringList roots;
        std::optional<IconThemeIndex> index;
        for (const QString &base : std::as_const(m_folders.themeBases)) {
            const QString root = base + u'/' + name;
            if (!isDirectory(root)) {
                continue;
            }
            // The theme's folders may be spread over every base; the first index.theme that can be read describes
            // them all.
            roots.append(root);
            if (!index) {
                const auto read = foundation::readBoundedRegularFile(root + QStringLiteral("/index.theme"),
                                                                     maximumIconThemeIndexSize);
                if (const auto *content = std::get_if<QByteArray>(&read)) {
                    index = parseIconThemeIndex(*content);
                }
            }
        }
        if (index) {
            found = Theme{roots, *index};
        }
    }
    // A failure is stored as an empty optional, so a missing theme is not looked for on disk
    // again.
    m_themes.insert(name, found);
    return found ? &*m_themes[name] : nullptr;
}

QString IconThemeResolver::findIconFile(const QString &iconName, int size) {
    const QString name = plainIconName(iconName);
    if (name.isEmpty()) {
        return {};
    }
    // The size is part of the key because it decides which file wins: "edit" at 48 is stored as
    // "edit", a line break and "48".
    const QString key = name + u'\n' + QString::number(size);
    if (const auto known = m_found.constFind(key); known != m_found.constEnd()) {
        return *known;
    }
    QStringList visited;
    QString file = findInTheme(name, size, m_themeName, visited);
    // Parents may already have led to hicolor; the shared visited list saves a second search.
    if (file.isEmpty() && !visited.contains(QStringLiteral("hicolor"))) {
        file = findInTheme(name, size, QStringLiteral("hicolor"), visited);
    }
    if (file.isEmpty()) {
        file = lookupFallback(name);
    }
    m_found.insert(key, file);
    return file;
}

QIcon IconThemeResolver::icon(const QString &iconName, int size) {
    const QString file = findIconFile(iconName, size);
    return file.isEmpty() ? QIcon() : iconFromFile(file, size);
}

QString IconThemeResolver::findInTheme(const QString &name, int size, const QString &themeName, QStringList &visited) {
    // Ends inheritance loops: if A inherits B and B inherits A, the second visit to A finds
    // nothing and the search moves on.
    if (visited.contains(themeName) || visited.size() >= maximumParentDepth) {
        return {};
    }
    visited.append(themeName);
    const Theme *found = theme(themeName);
    if (!found) {
        return {};
    }
    if (QString file = lookupIcon(name, size, *found); !file.isEmpty()) {
        return file;
    }
    // Copied: looking up a parent may add to the table of themes the reference points into.
    const QStringList parents = found->index.inherits;
    for (const QString &parent : parents) {
        if (QString file = findInTheme(name, size, parent, visited); !file.isEmpty()) {
            return file;
        }
    }
    return {};
}

// A folder that does not exist yields an empty set, which is kept too. The reference holds only
// until the next folder is inserted.
const QSet<QString> &IconThemeResolver::listing(const QString &folder) {
    if (const auto known = m_listings.constFind(folder); known != m_listings.constEnd()) {
        return *known;
    }
    // Listing a folder reads only names; nothing in it is opened.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    return *m_listings.insert(folder, QSet<QString>(names.cbegin(), names.cend()));
}

QString IconThemeResolver::candidate(const QString &folder, const QString &name) {
    const QSet<QString> &names = listing(folder);
    for (const QString &extension : std::as_const(m_extensions)) {
        const QString fileName = name + u'.' + extension;
        // The name set is asked first, so stat() runs only for names the folder really lists; it
        // then rejects pipes, folders and dangling links.
        if (names.contains(fileName) && isRegularFile(folder + u'/' + fileName)) {
            return folder + u'/' + fileName;
        }
    }
    return {};
}

QString IconThemeResolver::lookupIcon(const QString &name, int size, const Theme &theme) {
    constexpr int scale = 1;
    // First pass: a directory that matches the size wins at once, in index order, and each is
    // tried under every root before the next.
    for (const IconThemeDirectory &directory : theme.index.directories) {
        if (!directory.matchesSize(size, scale)) {
            continue;
        }
        for (const QString &root : theme.roots) {
            if (QString file = candidate(root + u'/' + directory.path, name); !file.isEmpty()) {
                return file;
            }
        }
    }
    QString closest;
    int closestDistance = std::numeric_limits<int>::max();
    for (const IconThemeDirectory &directory : theme.index.directories) {
        const int distance = directory.sizeDistance(size, scale);
        // Only a strictly nearer directory can replace the best one, and the distance drops only
        // when a file was found. With the icon in directories at distances 16, 8 and 8, the second
        // is returned and the third is never listed.
        if (distance >= closestDistance) {
            continue;
        }
        for (const QString &root : theme.roots) {
            if (QString file = candidate(root + u'/' + directory.path, name); !file.isEmpty()) {
                closest = file;
                closestDistance = distance;
                break;
            }
        }
    }
    return closest;
}

QString IconThemeResolver::lookupFallback(const QString &name) {
    for (const QString &folder : std::as_const(m_folders.pixmaps)) {
        if (QString file = candidate(folder, name); !file.isEmpty()) {
            return file;
        }
    }
    return {};
}

} // namespace desktopentries

/*
 * Works out which installed applications open a MIME type, and in what order. The environment
 * gives the configuration folders, data folders and desktop names, and from these come the paths
 * of the mimeapps.list and mimeinfo.cache files, highest precedence first. Each file is parsed for
 * one MIME type into lists of ids, which are merged in file order and looked up in the caller's
 * catalogue. Nothing is kept between calls: each query reads the files again, so edits to them
 * show at the next query.
 */
#include "desktopentries/default_applications.h"

#include "foundation/bounded_file.h"

#include "xdg_base_folders.h"

#include <QDir>

namespace desktopentries {

namespace {

// A mimeapps.list is a few kilobytes; anything far larger is not one.
constexpr qint64 maximumListBytes = 1024 * 1024;

} // namespace

XdgConfigDirectories XdgConfigDirectories::fromEnvironment(const QProcessEnvironment &environment) {
    XdgConfigDirectories result;
    result.home = detail::xdgUserFolder(environment, "XDG_CONFIG_HOME", ".config");
    result.system = detail::xdgSystemFolders(environment, "XDG_CONFIG_DIRS", "/etc/xdg", result.home);
    return result;
}

DefaultApplications::DefaultApplications(XdgConfigDirectories config, XdgDataDirectories data,
                                         QStringList currentDesktops)
    : m_config(std::move(config)), m_data(std::move(data)), m_currentDesktops(std::move(currentDesktops)) {}

// With XDG_CURRENT_DESKTOP unset the desktop list is empty, and listFiles() then names just the
// plain mimeapps.list of each folder.
DefaultApplications DefaultApplications::fromEnvironment(const QProcessEnvironment &environment) {
    return DefaultApplications(
        XdgConfigDirectories::fromEnvironment(environment), XdgDataDirectories::fromEnvironment(environment),
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts));
}

// The order is the precedence applicationsFor() relies on, both for ranking and for the reach of
// removals. With "ubuntu:GNOME" each folder gives ubuntu-mimeapps.list, gnome-mimeapps.list, then
// mimeapps.list, before the next folder's files follow.
QStringList DefaultApplications::listFiles() const {
    QStringList folders{m_config.home};
    folders += m_config.system;
    folders += m_data.applicationDirectories();
    QStringList files;
    for (const QString &folder : folders) {
        for (const QString &desktop : m_currentDesktops) {
            // Desktop names are matched case-insensitively, and the file names use lower case.
            if (!desktop.contains(u'/')) {
                files.append(folder + QLatin1Char('/') + desktop.toLower() + QStringLiteral("-mimeapps.list"));
            }
        }
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return files;
}

QStringList DefaultApplications::cacheFiles() const {
    QStringList files;
    for (const QString &folder : m_data.applicationDirectories()) {
        files.append(folder + QStringLiteral("/mimeinfo.cache"));
    }
    return files;
}

// Collects the ids listed for `mimeType`, group by group, in file order. The key must equal
// `mimeType` exactly, case included; a key repeated within a group adds its new ids after the
// earlier ones.
MimeTypeAssociations DefaultApplications::parseAssociations(const QByteArray &content, const QString &mimeType) {
    MimeTypeAssociations result;
    QStringList *group = nullptr;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // An unknown group resets the pointer to null, so its keys are skipped instead of
            // landing in the group before it.
            group = line == u"[Default Applications]"   ? &result.defaults
                    : line == u"[Added Associations]"   ? &result.added
                    : line == u"[Removed Associations]" ? &result.removed
                    : line == u"[MIME Cache]"           ? &result.cached
                                                        : nullptr;
            continue;
        }
        const auto equals = line.indexOf(u'=');
        if (!group || equals < 0 || line.left(equals).trimmed() != mimeType) {
            continue;
        }
        for (const QString &item : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
            QString id = item.trimmed();
            if (!id.endsWith(QStringLiteral(".desktop"))) {
                continue;
            }
            // Drops the 8 characters of ".desktop": "org.gnome.gedit.desktop" becomes
            // "org.gnome.gedit", the form the catalogue is asked for.
            id.chop(8);
            // An id names a file of the applications folders; a path or an empty name is none.
            if (!id.isEmpty() && !id.contains(u'/') && !group->contains(id)) {
                group->append(id);
            }
        }
    }
    return result;
}

QStringList DefaultApplications::parseDefaults(const QByteArray &content, const QString &mimeType) {
    return parseAssociations(content, mimeType).defaults;
}

namespace {

// A file that is missing, unreadable or over the size limit counts as one without associations, so
// the remaining files still apply.
MimeTypeAssociations readAssociations(const QString &file, const QString &mimeType) {
    const auto read = foundation::readBoundedRegularFile(file, maximumListBytes);
    if (const auto *content = std::get_if<QByteArray>(&read)) {
        return DefaultApplications::parseAssociations(*content, mimeType);
    }
    return {};
}

} // namespace

QList<DesktopEntry> DefaultApplications::applicationsFor(const QString &mimeType,
                                                         const DesktopEntryCatalog &catalog) const {
    QList<DesktopEntry> result;
    QStringList ids;
    // The first call for an id fixes its rank and later ones change nothing, so the order of the
    // passes below is the order of preference. Ids the catalogue lacks, or whose entry is no
    // application, are passed over.
    const auto consider = [&](const QString &id) {
        if (ids.contains(id)) {
            return;
        }
        if (auto entry = catalog.entry(id); entry && entry->isApplication()) {
            ids.append(id);
            result.append(std::move(*entry));
        }
    };

    QStringList defaults;
    QStringList added;
    QStringList removed;
    for (const QString &file : listFiles()) {
        const auto associations = readAssociations(file, mimeType);
        defaults += associations.defaults;
        // A file's removals take away the associations of the files below it, and its own.
        removed += associations.removed;
        // `removed` holds just the files read so far. If the user's file removes "a" and a system
        // file adds it, "a" is left out; if the user's file adds "a" and a system file removes it,
        // "a" stays.
        for (const QString &id : associations.added) {
            if (!removed.contains(id)) {
                added.append(id);
            }
        }
    }
    // Removals are not applied to defaults: an id named as a default is considered even when a
    // file removes it.
    for (const QString &id : defaults) {
        consider(id);
    }
    for (const QString &id : added) {
        consider(id);
    }
    // The installed entries that list the type: a stale cache names an entry that no longer does, so the entries
    // themselves decide, and the cache only gives the order.
    const auto lists = [&](const QString &id) {
        const auto entry = catalog.entry(id);
        return entry && entry->mimeTypes.contains(mimeType) && !removed.contains(id);
    };
    for (const QString &file : cacheFiles()) {
        for (const QString &id : readAssociations(file, mimeType).cached) {
            if (lists(id)) {
                consider(id);
            }
        }
    }
    // Catches entries that list the type but that no cache names; they come last, in catalogue
    // order.
    for (const DesktopEntry &entry : catalog.entries()) {
        if (lists(entry.id)) {
            consider(entry.id);
        }
    }
    return result;
}

// Without a configured default that is installed, this falls through to the first added, cached or
// listed application, so a result does not mean that a default was set.
std::optional<DesktopEntry> DefaultApplications::defaultEntry(const QString &mimeType,
                                                              const DesktopEntryCatalog &catalog) const {
    auto applications = applicationsFor(mimeType, catalog);
    if (applications.isEmpty()) {
        return std::nullopt;
    }
    return std::move(applications.first());
}

} // namespace desktopentries

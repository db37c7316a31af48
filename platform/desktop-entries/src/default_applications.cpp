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

DefaultApplications DefaultApplications::fromEnvironment(const QProcessEnvironment &environment) {
    return DefaultApplications(
        XdgConfigDirectories::fromEnvironment(environment), XdgDataDirectories::fromEnvironment(environment),
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts));
}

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

QStringList DefaultApplications::parseDefaults(const QByteArray &content, const QString &mimeType) {
    QStringList ids;
    bool inDefaults = false;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            inDefaults = line == u"[Default Applications]";
            continue;
        }
        const auto equals = line.indexOf(u'=');
        if (!inDefaults || equals < 0 || line.left(equals).trimmed() != mimeType) {
            continue;
        }
        for (const QString &item : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
            QString id = item.trimmed();
            if (!id.endsWith(QStringLiteral(".desktop"))) {
                continue;
            }
            id.chop(8);
            // An id names a file of the applications folders; a path or an empty name is none.
            if (!id.isEmpty() && !id.contains(u'/') && !ids.contains(id)) {
                ids.append(id);
            }
        }
    }
    return ids;
}

QStringList DefaultApplications::defaultEntryIds(const QString &mimeType) const {
    QStringList ids;
    for (const QString &file : listFiles()) {
        const auto read = foundation::readBoundedRegularFile(file, maximumListBytes);
        if (const auto *content = std::get_if<QByteArray>(&read)) {
            for (const QString &id : parseDefaults(*content, mimeType)) {
                if (!ids.contains(id)) {
                    ids.append(id);
                }
            }
        }
    }
    return ids;
}

std::optional<DesktopEntry> DefaultApplications::defaultEntry(const QString &mimeType,
                                                              const DesktopEntryCatalog &catalog) const {
    for (const QString &id : defaultEntryIds(mimeType)) {
        if (auto entry = catalog.entry(id)) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace desktopentries

#include "live_workspace.h"

#include "x11/x11_running_application_window.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/exec_command.h"

#include "foundation/detached_process.h"

#include <QFileInfo>
#include <QProcessEnvironment>

namespace ordane {

LiveWorkspace::LiveWorkspace(std::shared_ptr<x11support::DisplayConnection> connection, QString opener)
    : m_connection(connection), m_opener(opener.isEmpty() ? QStringLiteral("xdg-open") : std::move(opener)),
      m_frontmost(std::move(connection)) {}

LiveWorkspace::~LiveWorkspace() = default;

desktopentries::DesktopEntryCatalog &LiveWorkspace::catalog() {
    if (!m_catalog) {
        m_catalog = std::make_unique<desktopentries::DesktopEntryCatalog>(
            desktopentries::XdgDataDirectories::fromEnvironment(QProcessEnvironment::systemEnvironment()));
    }
    return *m_catalog;
}

void LiveWorkspace::open(const QUrl &url, std::function<void(bool)> reply) {
    if (!url.isValid() || url.scheme() == u"shortcuts") {
        reply(false);
        return;
    }
    // One argument, fully encoded: a URL always starts with its scheme, so the opener never reads it as an option.
    const QString target = url.toString(QUrl::FullyEncoded);
    reply(foundation::startDetachedQuietly(m_opener, {target}));
}

std::optional<QUrl> LiveWorkspace::applicationURL(const QString &bundleIdentifier) {
    auto entry = catalog().entry(bundleIdentifier);
    if (!entry) {
        // Installed since the folders were read?
        catalog().reload();
        entry = catalog().entry(bundleIdentifier);
    }
    if (!entry || !entry->isApplication() || entry->filePath.isEmpty()) {
        return std::nullopt;
    }
    return QUrl::fromLocalFile(entry->filePath);
}

QList<QUrl> LiveWorkspace::applicationURLs(const QString &bundleIdentifier) {
    QList<QUrl> urls;
    QStringList ids = catalog().idsWithStartupWMClass(bundleIdentifier);
    if (const auto id = catalog().idMatchingCaseInsensitively(bundleIdentifier)) {
        ids.prepend(*id);
    }
    for (const auto &id : ids) {
        const auto entry = catalog().entry(id);
        if (entry && entry->isApplication() && !entry->filePath.isEmpty()) {
            const QUrl url = QUrl::fromLocalFile(entry->filePath);
            if (!urls.contains(url)) {
                urls.append(url);
            }
        }
    }
    return urls;
}

void LiveWorkspace::openApplication(const QUrl &url, bool activates,
                                    std::function<void(std::optional<QString>)> reply) {
    const QString path = url.toLocalFile();
    if (path.endsWith(u".desktop")) {
        auto entry = catalog().entryForFile(path);
        if (!entry) {
            const auto read = desktopentries::readDesktopEntryFile(path, catalog().locale());
            if (const auto *parsed = std::get_if<desktopentries::DesktopEntry>(&read)) {
                entry = *parsed;
            }
        }
        if (!entry || !entry->isApplication() || entry->exec.isEmpty()) {
            reply(QStringLiteral("The desktop entry names no program"));
            return;
        }
        X11RunningApplicationWindow running(m_connection, catalog());
        if (const auto window = running.topmostWindow(entryIdOf(path))) {
            if (!activates || running.activate(*window)) {
                reply(std::nullopt);
                return;
            }
        }
        entry->filePath = path;
        const auto expanded = desktopentries::launchCommands(*entry);
        const auto *commands = std::get_if<QList<desktopentries::ExecCommand>>(&expanded);
        if (!commands || commands->isEmpty()) {
            reply(QStringLiteral("The desktop entry's command line cannot be read"));
            return;
        }
        for (const auto &command : *commands) {
            if (!foundation::startDetachedQuietly(command.program, command.arguments, entry->path)) {
                reply(QStringLiteral("The program could not be started"));
                return;
            }
        }
        reply(std::nullopt);
        return;
    }
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) {
        reply(foundation::startDetachedQuietly(info.absoluteFilePath(), {})
                  ? std::nullopt
                  : std::optional<QString>(QStringLiteral("The program could not be started")));
        return;
    }
    reply(QStringLiteral("Not an application"));
}

QString LiveWorkspace::entryIdOf(const QString &path) {
    if (const auto entry = catalog().entryForFile(path)) {
        return entry->id;
    }
    return desktopentries::desktopFileIdFromFileName(path);
}

bool LiveWorkspace::hideFrontmostApplication() {
    return m_frontmost.hide();
}

bool LiveWorkspace::terminateFrontmostApplication() {
    return m_frontmost.terminate();
}

} // namespace ordane

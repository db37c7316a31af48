/*
 * Opens URLs and applications and looks up installed applications, answering through the reply
 * before the call returns. A lookup turns an identifier into the file URL of a desktop entry;
 * launching takes such a URL, reads the file again, and either settles for a window that already
 * exists or starts the entry's commands. Programs are started detached, so a good answer means
 * they were started, not that they went on to work. The X11 connection is shared by the window
 * search and the helper that hides or terminates the frontmost application.
 */
#include "live_workspace.h"

#include "x11/x11_running_application_window.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/exec_command.h"

#include "foundation/detached_process.h"

#include <QFileInfo>

namespace ordane {

// The connection is copied into m_connection first and moved into m_frontmost last. Members are
// initialised in the order the class declares them, so m_connection must stay declared before
// m_frontmost.
LiveWorkspace::LiveWorkspace(std::shared_ptr<x11support::DisplayConnection> connection,
                             const desktopentries::DesktopEntryCatalog &catalog, QString opener)
    : m_connection(connection), m_opener(opener.isEmpty() ? QStringLiteral("xdg-open") : std::move(opener)),
      m_catalog(catalog), m_frontmost(std::move(connection)) {}

LiveWorkspace::~LiveWorkspace() = default;

void LiveWorkspace::open(const QUrl &url, std::function<void(bool)> reply) {
    // QUrl keeps schemes in lower case, so this one comparison also catches "Shortcuts:".
    if (!url.isValid() || url.scheme() == u"shortcuts") {
        reply(false);
        return;
    }
    // One argument, fully encoded: a URL always starts with its scheme, so the opener never reads it as an option.
    const QString target = url.toString(QUrl::FullyEncoded);
    reply(foundation::startDetachedQuietly(m_opener, {target}));
}

std::optional<QUrl> LiveWorkspace::applicationURL(const QString &bundleIdentifier) {
    // As the folders hold it now: removed, hidden by a newer copy or edited since the catalogue was last read.
    const auto entry = m_catalog.installedEntry(bundleIdentifier);
    if (!entry || !entry->isApplication() || entry->filePath.isEmpty()) {
        return std::nullopt;
    }
    return QUrl::fromLocalFile(entry->filePath);
}

QList<QUrl> LiveWorkspace::applicationURLs(const QString &bundleIdentifier) {
    QList<QUrl> urls;
    // An id that matches apart from case goes in front of those found through their window class,
    // so the first URL returned belongs to the closest match.
    QStringList ids = m_catalog.idsWithStartupWMClass(bundleIdentifier);
    if (const auto id = m_catalog.idMatchingCaseInsensitively(bundleIdentifier)) {
        ids.prepend(*id);
    }
    for (const auto &id : ids) {
        // Ids without an installed application drop out, and an id found both ways yields its URL
        // once: for ids a, b, a with b removed, the result is a's URL alone.
        if (const auto url = applicationURL(id); url && !urls.contains(*url)) {
            urls.append(*url);
        }
    }
    return urls;
}

namespace {

ApplicationLaunchFailure launchFailure(const foundation::ProgramStartFailure &failure) {
    switch (failure.problem) {
    case foundation::ProgramStartProblem::programMissing:
        return {ApplicationLaunchProblem::programMissing, failure.description};
    case foundation::ProgramStartProblem::notExecutable:
        return {ApplicationLaunchProblem::programNotExecutable, failure.description};
    case foundation::ProgramStartProblem::permissionDenied:
        return {ApplicationLaunchProblem::permissionDenied, failure.description};
    // A problem without a counterpart leaves the switch and takes the last return, which still
    // carries the description.
    case foundation::ProgramStartProblem::other:
        break;
    }
    return {ApplicationLaunchProblem::other, failure.description};
}

} // namespace

void LiveWorkspace::openApplication(const QUrl &url, bool activates,
                                    std::function<void(std::optional<ApplicationLaunchFailure>)> reply) {
    const QString path = url.toLocalFile();
    if (path.endsWith(u".desktop")) {
        // Read now, not taken from the catalogue: its copy may be older than the file.
        std::optional<desktopentries::DesktopEntry> entry;
        auto read = desktopentries::readDesktopEntryFile(path, m_catalog.locale());
        if (auto *parsed = std::get_if<desktopentries::DesktopEntry>(&read)) {
            entry = std::move(*parsed);
        }
        // A file that could not be read leaves the entry empty, so it gets the same answer as a
        // hidden entry or one without a command.
        if (!entry || entry->hidden || !entry->isApplication() || entry->exec.isEmpty()) {
            reply(ApplicationLaunchFailure{ApplicationLaunchProblem::noProgram,
                                           QStringLiteral("The desktop entry names no program")});
            return;
        }
        X11RunningApplicationWindow running(m_connection, m_catalog);
        if (const auto window = running.topmostWindow(entryIdOf(path))) {
            // Without activation, an existing window is enough and is left where it is. If
            // activation is wanted but fails, control falls through and the program is started
            // after all.
            if (!activates || running.activate(*window)) {
                reply(std::nullopt);
                return;
            }
        }
        entry->filePath = path;
        const auto expanded = desktopentries::launchCommands(*entry);
        const auto *commands = std::get_if<QList<desktopentries::ExecCommand>>(&expanded);
        if (!commands || commands->isEmpty()) {
            reply(ApplicationLaunchFailure{ApplicationLaunchProblem::noProgram,
                                           QStringLiteral("The desktop entry's command line cannot be read")});
            return;
        }
        // The first failure ends the loop and is the one reported, while commands started before
        // it keep running: if the second of three fails, the first runs and the third is never
        // tried.
        for (const auto &command : *commands) {
            if (const auto failure =
                    foundation::startDetachedExplained(command.program, command.arguments, entry->path)) {
                reply(launchFailure(*failure));
                return;
            }
        }
        reply(std::nullopt);
        return;
    }
    // A URL that is not a local file gives an empty path, which fails this test and ends in the
    // last reply.
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) {
        if (const auto failure = foundation::startDetachedExplained(info.absoluteFilePath(), {})) {
            reply(launchFailure(*failure));
            return;
        }
        reply(std::nullopt);
        return;
    }
    reply(ApplicationLaunchFailure{ApplicationLaunchProblem::noProgram, QStringLiteral("Not an application")});
}

QString LiveWorkspace::entryIdOf(const QString &path) {
    if (const auto entry = m_catalog.entryForFile(path)) {
        return entry->id;
    }
    // A file the catalogue does not know still gets an id, derived from its name, so its windows
    // can be searched for.
    return desktopentries::desktopFileIdFromFileName(path);
}

bool LiveWorkspace::hideFrontmostApplication() {
    return m_frontmost.hide();
}

bool LiveWorkspace::terminateFrontmostApplication() {
    return m_frontmost.terminate();
}

} // namespace ordane

/*
 * Names the desktop entry behind a window by trying evidence from strongest to weakest against the
 * catalogue, and falls back to a name the window itself carries. The process environment is read
 * only after the window's own names have failed as a startup class and as an entry id.
 */
#include "desktopentries/desktop_entry_resolver.h"

#include <QFile>
#include <QFileInfo>

namespace desktopentries {

namespace {
// Environments are small; a cap keeps a strange /proc entry from costing much.
constexpr qint64 maximumEnvironmentSize = 512 * 1024;
} // namespace

DesktopEntryResolver::DesktopEntryResolver(const DesktopEntryCatalog &catalog, QString processRoot)
    : m_catalog(catalog), m_processRoot(std::move(processRoot)) {}

std::optional<QString> DesktopEntryResolver::resolve(const WindowIdentity &window) const {
    if (auto id = matchEntry(window)) {
        return id;
    }
    // An application id is by convention its entry's id, even when the entry sits outside the folders we read.
    if (!window.gtkApplicationId.isEmpty()) {
        return window.gtkApplicationId;
    }
    if (!window.className.isEmpty()) {
        return window.className;
    }
    if (!window.instanceName.isEmpty()) {
        return window.instanceName;
    }
    // Reached only when no entry matched and all three names are empty.
    return std::nullopt;
}

// Each kind of evidence is tried with both names before the next kind, so an instance name that is
// some entry's startup class beats a class name that is an entry's id. Empty names need no check:
// the catalogue matches them to nothing.
std::optional<QString> DesktopEntryResolver::matchEntry(const WindowIdentity &window) const {
    if (auto id = m_catalog.idMatchingCaseInsensitively(window.gtkApplicationId)) {
        return id;
    }
    for (const QString &name : {window.className, window.instanceName}) {
        const QStringList ids = m_catalog.idsWithStartupWMClass(name);
        if (!ids.isEmpty()) {
            // Exact matches come before those differing in case, each group sorted by id, so the
            // choice is the same on every run.
            return ids.first();
        }
    }
    for (const QString &name : {window.className, window.instanceName}) {
        if (auto id = m_catalog.idMatchingCaseInsensitively(name)) {
            return id;
        }
    }
    if (window.processId && *window.processId > 0) {
        if (auto id = launchedDesktopEntry(*window.processId)) {
            return id;
        }
    }
    // The loosest evidence, so it comes last: many entries are named org.vendor.program while the program's
    // windows carry only "program" as their class.
    for (const QString &name : {window.className, window.instanceName}) {
        if (auto id = m_catalog.idWithReverseDnsTail(name)) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<QString> DesktopEntryResolver::launchedDesktopEntry(qint64 processId) const {
    if (processId <= 0) {
        return std::nullopt;
    }
    QFile file(m_processRoot + u'/' + QString::number(processId) + QStringLiteral("/environ"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray environment = file.read(maximumEnvironmentSize);
    QByteArray desktopFile;
    QByteArray launchedPid;
    for (const QByteArray &variable : environment.split('\0')) {
        if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE=")) {
            desktopFile = variable.mid(26);
        } else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID=")) {
            launchedPid = variable.mid(30);
        }
    }
    bool ok = false;
    // Child processes inherit the environment, so the pid must be this process's own: a terminal
    // launched as 4100 hands that number to a program it starts as 4200, which must not pass for
    // the terminal. toLongLong() sets ok before the last test reads it.
    if (desktopFile.isEmpty() || launchedPid.toLongLong(&ok) != processId || !ok) {
        return std::nullopt;
    }
    const QString path = QString::fromUtf8(desktopFile);
    if (auto entry = m_catalog.entryForFile(path)) {
        return entry->id;
    }
    if (!path.endsWith(u".desktop") || !QFileInfo(path).isAbsolute()) {
        return std::nullopt;
    }
    return desktopFileIdFromFileName(path);
}

} // namespace desktopentries

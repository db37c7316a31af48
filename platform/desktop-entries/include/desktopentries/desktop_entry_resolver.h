#pragma once

#include "desktopentries/desktop_entry_catalog.h"

#include <QString>

#include <optional>

namespace desktopentries {

// What is known about a window when its application is looked for.
struct WindowIdentity {
    std::optional<qint64> processId;
    // WM_CLASS: the instance name and the class name.
    QString instanceName;
    QString className;
    // _GTK_APPLICATION_ID: GTK applications name themselves with the id of their desktop entry.
    QString gtkApplicationId{};

    friend bool operator==(const WindowIdentity &, const WindowIdentity &) = default;
};

// Finds the desktop-entry id of the application that owns a window. In order: the entry the window names as its
// GTK application id; an entry whose StartupWMClass names the window's class (or instance); an entry whose id
// equals the class or instance ignoring case; the entry the process was launched from (GIO_LAUNCHED_DESKTOP_FILE,
// trusted only when GIO_LAUNCHED_DESKTOP_FILE_PID names the process itself, since children inherit the variable);
// the one entry whose reverse-DNS id ends in the class or instance (org.xfce.mousepad for "Mousepad"); and last the
// GTK application id or the window class itself.
class DesktopEntryResolver {
public:
    // `processRoot` is where per-process folders live ("/proc"); tests point it at a folder of their own.
    explicit DesktopEntryResolver(const DesktopEntryCatalog &catalog, QString processRoot = QStringLiteral("/proc"));

    // The application id for the window; none when the window has neither a matching entry nor a class.
    std::optional<QString> resolve(const WindowIdentity &window) const;
    // Only the matching against entries (no fallback): the id of a known entry, or none.
    std::optional<QString> matchEntry(const WindowIdentity &window) const;
    // The entry id recorded in the environment of `processId` by the launcher that started it, if readable.
    std::optional<QString> launchedDesktopEntry(qint64 processId) const;

private:
    const DesktopEntryCatalog &m_catalog;
    QString m_processRoot;
};

} // namespace desktopentries

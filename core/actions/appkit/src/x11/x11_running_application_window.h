#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace desktopentries {
class DesktopEntryCatalog;
}
namespace x11support {
class DisplayConnection;
}

namespace ordane {

// The windows of an application that already runs, as the desktop lists them: opening such an application brings
// its window forward instead of starting a second copy.
class X11RunningApplicationWindow {
public:
    X11RunningApplicationWindow(std::shared_ptr<x11support::DisplayConnection> connection,
                                const desktopentries::DesktopEntryCatalog &catalog)
        : m_connection(std::move(connection)), m_catalog(catalog) {}

    // The topmost client window whose application is the desktop entry `entryId` (matched as the running
    // applications match windows: GTK application id, class, process); none when it has no window.
    std::optional<unsigned long> topmostWindow(const QString &entryId);
    // Raises and focuses the window through the window manager. False when the request could not be sent.
    bool activate(unsigned long window);

private:
    std::shared_ptr<x11support::DisplayConnection> m_connection;
    const desktopentries::DesktopEntryCatalog &m_catalog;
};

} // namespace ordane

#pragma once

#include "ordane/desktop_services.h"
#include "x11/x11_frontmost_application.h"

#include <memory>

namespace desktopentries {
class DesktopEntryCatalog;
}

namespace ordane {

// The workspace of this desktop. URLs and folders go to the desktop's opener (xdg-open) as one argument, never
// through a shell; applications are desktop entries, started from their Exec line as an argument list. There is no
// Shortcuts app here, so "shortcuts" URLs cannot be opened. An application that already has a window is not
// started again: its topmost window is brought forward, as opening a running application does on every desktop.
// Applications are looked up in the program's one catalogue, kept in step with the folders by its refresher; the
// entry launched is read again as the folders hold it at that moment, so an edit or a removal counts at once.
// The catalogue must outlive the workspace.
class LiveWorkspace final : public WorkspaceOpening {
public:
    LiveWorkspace(std::shared_ptr<x11support::DisplayConnection> connection,
                  const desktopentries::DesktopEntryCatalog &catalog, QString opener = {});
    ~LiveWorkspace() override;

    void open(const QUrl &url, std::function<void(bool)> reply) override;
    std::optional<QUrl> applicationURL(const QString &bundleIdentifier) override;
    QList<QUrl> applicationURLs(const QString &bundleIdentifier) override;
    void openApplication(const QUrl &url, bool activates,
                         std::function<void(std::optional<ApplicationLaunchFailure>)> reply) override;
    bool hideFrontmostApplication() override;
    bool terminateFrontmostApplication() override;

private:
    // The desktop-entry id of an application's desktop file, as its windows are matched to it.
    QString entryIdOf(const QString &path);

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    QString m_opener;
    const desktopentries::DesktopEntryCatalog &m_catalog;
    X11FrontmostApplication m_frontmost;
};

} // namespace ordane

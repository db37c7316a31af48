#pragma once

#include "runtime/workspace.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/desktop_entry_resolver.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>

class QSocketNotifier;

namespace x11support {
class DisplayConnection;
class Atoms;
class WindowProperties;
} // namespace x11support

namespace sorvel::runtime {

// The running applications of an X11 desktop: the window manager's client list (_NET_CLIENT_LIST) grouped by
// process (_NET_WM_PID) and desktop-entry id (from WM_CLASS and the desktop entries), the front one from
// _NET_ACTIVE_WINDOW. Changes of both root properties are watched on the GUI thread through the connection's
// socket; launches, terminations and activations are told to observers as they are seen.
class X11Workspace final : public Workspace {
public:
    // Opens its own connection to `displayName` ($DISPLAY when empty); null when no server answers.
    // The catalogue is read again whenever a window names an application it does not know and an applications
    // folder changed meanwhile.
    static std::unique_ptr<X11Workspace> open(desktopentries::DesktopEntryCatalog &catalog,
                                              const QByteArray &displayName = {});
    ~X11Workspace() override;

    QList<ApplicationInfo> runningApplications() const override;
    std::optional<ApplicationInfo> frontmostApplication() const override;
    std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const override;
    std::optional<ApplicationInfo> applicationOfWindow(quint64 window) const override;

    // Handles whatever the server has sent; the socket watch calls this by itself.
    void processPendingEvents();

private:
    struct Window {
        unsigned long id = 0;
        qint64 processId = 0;
        std::optional<QString> bundleIdentifier;
        std::optional<QString> localizedName;
    };
    // One running application: the windows of one process that map to one desktop entry.
    struct Key {
        qint64 processId = 0;
        QString bundleIdentifier;
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct Application {
        Key key;
        ApplicationInfo info;
    };

    X11Workspace(std::unique_ptr<x11support::DisplayConnection> connection,
                 desktopentries::DesktopEntryCatalog &catalog);
    Window describe(unsigned long window);
    QList<Application> readApplications();
    ApplicationActivationPolicy presence(unsigned long window);
    std::optional<Application> readFrontmost();
    void clientListChanged();
    void activeWindowChanged();

    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
    desktopentries::DesktopEntryCatalog &m_catalog;
    desktopentries::DesktopEntryResolver m_resolver;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<unsigned long, Window> m_windows;
    QList<Application> m_applications;
    std::optional<Application> m_frontmost;
    unsigned long m_clientListAtom = 0;
    unsigned long m_activeWindowAtom = 0;
    bool m_catalogReloaded = false;
};

} // namespace sorvel::runtime

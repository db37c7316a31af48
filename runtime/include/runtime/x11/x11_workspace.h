#pragma once

#include "runtime/workspace.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/desktop_entry_resolver.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>

class QObject;

namespace x11support {
class DisplayConnection;
class Atoms;
class WindowProperties;
class RootPropertyMonitor;
class RootPropertySubscription;
class WindowNamingReader;
} // namespace x11support

namespace sorvel::runtime {

// The running applications of an X11 desktop: the window manager's client list (_NET_CLIENT_LIST) grouped by
// process (_NET_WM_PID) and desktop-entry id (from WM_CLASS and the desktop entries), the front one from
// _NET_ACTIVE_WINDOW. Changes of the values of both root properties come from the root property monitor;
// launches, terminations and activations are told to observers as they are seen. A window is described once, when it
// is first listed; its properties are not followed (a client may write them many times a second), so a class set or
// changed later is seen only when the window is asked about again (refreshApplicationOfWindow), on a connection of
// its own that reads them in one round trip.
class X11Workspace final : public Workspace {
public:
    // Opens its own connection to `displayName` ($DISPLAY when empty), and a monitor of its own unless given one;
    // null when no server answers.
    // The catalogue is read again whenever a window names an application it does not know and an applications
    // folder changed meanwhile.
    static std::unique_ptr<X11Workspace> open(desktopentries::DesktopEntryCatalog &catalog,
                                              const QByteArray &displayName = {},
                                              std::shared_ptr<x11support::RootPropertyMonitor> rootProperties = {});
    ~X11Workspace() override;

    QList<ApplicationInfo> runningApplications() const override;
    std::optional<ApplicationInfo> frontmostApplication() const override;
    std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const override;
    std::optional<ApplicationInfo> applicationOfWindow(quint64 window) const override;
    bool refreshApplicationOfWindow(quint64 window) override;

    // Names every open window's application again from the catalogue as it is now, after its refresher replaced it:
    // an entry that names a window may have appeared or gone. Applications whose identity changed are told as
    // ended under the old one and launched under the new.
    void catalogueChanged();

private:
    struct Window {
        unsigned long id = 0;
        qint64 processId = 0;
        std::optional<QString> bundleIdentifier;
        std::optional<QString> localizedName;
        // What the window named itself with when it was described.
        desktopentries::WindowIdentity identity;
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
                 std::shared_ptr<x11support::RootPropertyMonitor> rootProperties,
                 desktopentries::DesktopEntryCatalog &catalog,
                 std::unique_ptr<x11support::WindowNamingReader> namingReader);
    void rootPropertiesChanged(bool clientList, bool activeWindow);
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
    std::shared_ptr<x11support::RootPropertyMonitor> m_rootProperties;
    // The thread the monitor reports to; the subscription goes first.
    std::unique_ptr<QObject> m_reportContext;
    std::unique_ptr<x11support::RootPropertySubscription> m_rootSubscription;
    // Null when it could not connect: windows then keep the application they were first described with.
    std::unique_ptr<x11support::WindowNamingReader> m_namingReader;
    QHash<unsigned long, Window> m_windows;
    QList<Application> m_applications;
    std::optional<Application> m_frontmost;
    unsigned long m_clientListAtom = 0;
    unsigned long m_activeWindowAtom = 0;
    bool m_catalogReloaded = false;
};

} // namespace sorvel::runtime

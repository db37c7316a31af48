#pragma once

#include "runtime/workspace.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/desktop_entry_resolver.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>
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
// _NET_ACTIVE_WINDOW.
//
// Other programs' windows and focus cost it as little as the answers it owes. The client list is followed only while
// somebody observes launches or terminations (a running-application list on screen): then it comes from the root
// property monitor, which reads it at each change, a change reaches the GUI thread only when the list's value changed,
// windows newly listed are described together in one round trip and gone ones cost nothing. While nobody observes
// them, windows that come and go cost nothing at all: the monitor counts the list's writes without reading it, and the
// list is read, and the windows new to it described, when an answer needs it and the list was written since; what
// launched or ended meanwhile is told to nobody, not even to the observer whose coming starts the following. The
// active window is not followed either: it is read when the front application is asked for, and only when the monitor
// counted a write of it since the last reading; it is followed only while somebody observes activations.
//
// A window is described once, when it is first listed; its properties are not followed (a client may write them
// many times a second, titles with them), so a class or a taskbar state set or changed later is seen when the window
// is asked about again (refreshApplicationOfWindow, at a press over it), and a window listed without a class is
// described again at the next change of the list.
class X11Workspace final : public Workspace {
public:
    // Opens its own connections to `displayName` ($DISPLAY when empty), and a monitor of its own unless given one;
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

    // What following the desktop has cost so far: requests the server answered on the workspace's connections, and
    // reports of root property changes handled on the GUI thread.
    struct Activity {
        std::uint64_t requests = 0;
        std::uint64_t reports = 0;
        friend bool operator==(const Activity &, const Activity &) = default;
    };
    Activity activity() const;

protected:
    void observersChanged(Event event, bool observed) override;

private:
    struct Window {
        unsigned long id = 0;
        qint64 processId = 0;
        std::optional<QString> bundleIdentifier;
        std::optional<QString> localizedName;
        // What the window named itself with when it was last read.
        desktopentries::WindowIdentity identity;
        ApplicationActivationPolicy presence = ApplicationActivationPolicy::regular;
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
    // Describes the windows in one round trip; a window that is gone is left out.
    QList<Window> describe(const QList<unsigned long> &windows) const;
    // Names the window's application from what it named itself with, against the catalogue as it is now. False when
    // the catalogue was read again meanwhile: the windows named before may name another application now.
    bool name(Window &window) const;
    // Names every window again, against one catalogue.
    void nameAll();
    QList<Application> groupApplications() const;
    std::optional<Application> applicationOf(const Window &window) const;
    QList<unsigned long> clientListValue() const;
    enum class Announce { yes, no };
    // Takes in the client list as it is now, and tells what launched and what ended (unless told not to).
    void clientListChanged(const QList<unsigned long> &clients, Announce announce = Announce::yes);
    // While the list is not followed: reads it when it was written since its last reading. True when it changed.
    bool catchUpClientList(Announce announce = Announce::yes);
    void followClientList(bool follow);
    void applicationsChanged(Announce announce = Announce::yes);
    // Reads the active window when it was written since its last reading; the front application is worked out again
    // when the window or what is known of it changed.
    void updateFrontmost() const;
    void activeWindowReported();
    // Tells the activations seen since the last one told.
    void announceActivations();
    void followActivations(bool follow);

    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
    desktopentries::DesktopEntryCatalog &m_catalog;
    desktopentries::DesktopEntryResolver m_resolver;
    std::shared_ptr<x11support::RootPropertyMonitor> m_rootProperties;
    // The thread the monitor reports to; the subscriptions go first.
    std::unique_ptr<QObject> m_reportContext;
    // Only while launches or terminations are observed.
    std::unique_ptr<x11support::RootPropertySubscription> m_clientListSubscription;
    // Only while activations are observed.
    std::unique_ptr<x11support::RootPropertySubscription> m_activeWindowSubscription;
    std::unique_ptr<x11support::WindowNamingReader> m_namingReader;
    unsigned long m_firstRequest = 0;
    std::uint64_t m_reports = 0;
    // The client list in the desktop's order, and what each of its windows was described as.
    QList<unsigned long> m_clients;
    QHash<unsigned long, Window> m_windows;
    QList<Application> m_applications;
    // While the list is not followed: its write count as of its last reading; none before the first.
    std::optional<std::uint64_t> m_clientListWrites;
    // The front application is worked out when asked for: the active window's write count as of its last reading,
    // the window read then, and what it belongs to.
    mutable std::optional<std::uint64_t> m_activeWindowWrites;
    mutable unsigned long m_activeWindow = 0;
    mutable bool m_frontmostStale = true;
    mutable std::optional<Application> m_frontmost;
    // The application last told as activated, while activations are followed, and those found in front since by a
    // caller's question, before their report came: each is told, in order, even when the focus has moved on by the
    // time its report comes.
    std::optional<Key> m_activated;
    // None where nothing was in front.
    mutable QList<std::optional<Application>> m_unannounced;
    mutable bool m_announcementPosted = false;
    unsigned long m_clientListAtom = 0;
    unsigned long m_activeWindowAtom = 0;
};

} // namespace sorvel::runtime

#include "runtime/x11/x11_workspace.h"

#include "foundation/outside_text.h"
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_naming_reader.h"
#include "x11support/window_properties.h"

#include <QObject>

#include <algorithm>

#include <X11/Xlib.h>

namespace sorvel::runtime {

std::unique_ptr<X11Workspace> X11Workspace::open(desktopentries::DesktopEntryCatalog &catalog,
                                                 const QByteArray &displayName,
                                                 std::shared_ptr<x11support::RootPropertyMonitor> rootProperties) {
    auto connection = x11support::DisplayConnection::open(displayName);
    if (!rootProperties) {
        rootProperties = x11support::RootPropertyMonitor::start(displayName);
    }
    if (!connection || !rootProperties) {
        return nullptr;
    }
    return std::unique_ptr<X11Workspace>(new X11Workspace(std::move(connection), std::move(rootProperties), catalog,
                                                          x11support::WindowNamingReader::open(displayName)));
}

X11Workspace::X11Workspace(std::unique_ptr<x11support::DisplayConnection> connection,
                           std::shared_ptr<x11support::RootPropertyMonitor> rootProperties,
                           desktopentries::DesktopEntryCatalog &catalog,
                           std::unique_ptr<x11support::WindowNamingReader> namingReader)
    : m_connection(std::move(connection)), m_atoms(std::make_unique<x11support::Atoms>(m_connection->display())),
      m_properties(std::make_unique<x11support::WindowProperties>(m_connection->display(), *m_atoms)),
      m_catalog(catalog), m_resolver(catalog), m_rootProperties(std::move(rootProperties)),
      m_reportContext(std::make_unique<QObject>()), m_namingReader(std::move(namingReader)) {
    m_clientListAtom = m_atoms->get("_NET_CLIENT_LIST");
    m_activeWindowAtom = m_atoms->get("_NET_ACTIVE_WINDOW");
    m_applications = readApplications();
    m_frontmost = readFrontmost();
    // The monitor's first report covers a change between these reads and its own.
    m_rootSubscription = m_rootProperties->subscribe(
        m_reportContext.get(), {m_clientListAtom, m_activeWindowAtom},
        [this](const x11support::RootPropertyMonitor::Report &report) {
            const auto named = [&report](unsigned long property) {
                return std::any_of(report.changes.cbegin(), report.changes.cend(),
                                   [property](const auto &change) { return change.property == property; });
            };
            rootPropertiesChanged(named(m_clientListAtom), named(m_activeWindowAtom));
        });
}

X11Workspace::~X11Workspace() = default;

QList<ApplicationInfo> X11Workspace::runningApplications() const {
    QList<ApplicationInfo> result;
    result.reserve(m_applications.size());
    for (const auto &application : m_applications) {
        result.append(application.info);
    }
    return result;
}

std::optional<ApplicationInfo> X11Workspace::frontmostApplication() const {
    if (!m_frontmost) {
        return std::nullopt;
    }
    return m_frontmost->info;
}

std::optional<QUrl> X11Workspace::applicationURL(const QString &bundleIdentifier) const {
    // As the folders hold it now: the catalogue may not have followed an installation or a removal yet.
    if (const auto entry = m_catalog.installedEntry(bundleIdentifier)) {
        return QUrl::fromLocalFile(entry->filePath);
    }
    return std::nullopt;
}

std::optional<ApplicationInfo> X11Workspace::applicationOfWindow(quint64 window) const {
    const auto described = m_windows.constFind(static_cast<unsigned long>(window));
    if (described == m_windows.cend()) {
        return std::nullopt;
    }
    const Key key{described->processId, described->bundleIdentifier.value_or(QString())};
    for (const auto &application : m_applications) {
        if (application.key == key) {
            return application.info;
        }
    }
    return std::nullopt;
}

bool X11Workspace::refreshApplicationOfWindow(quint64 window) {
    const auto described = m_windows.constFind(static_cast<unsigned long>(window));
    if (described == m_windows.cend() || !m_namingReader || m_connection->isBroken()) {
        return false;
    }
    // A gone window reads as none: the client list's change takes it away.
    const auto naming = m_namingReader->read(described->id);
    if (!naming) {
        return false;
    }
    desktopentries::WindowIdentity identity;
    identity.processId = naming->processId;
    if (naming->windowClass) {
        identity.instanceName = naming->windowClass->first;
        identity.className = naming->windowClass->second;
    }
    identity.gtkApplicationId = naming->gtkApplicationId.value_or(QString());
    if (identity == described->identity) {
        return false;
    }
    // Described anew among the others: the window may leave an application that has no other, join one that runs,
    // start one of its own, and be the one in front.
    m_windows.erase(described);
    rootPropertiesChanged(true, true);
    return true;
}

void X11Workspace::rootPropertiesChanged(bool clientList, bool activeWindow) {
    if (m_connection->isBroken()) {
        return;
    }
    // The client list first, so an application that appears and takes the focus at once is launched before it is
    // activated.
    if (clientList) {
        clientListChanged();
    }
    if (activeWindow) {
        activeWindowChanged();
    }
}

X11Workspace::Window X11Workspace::describe(unsigned long window) {
    if (const auto it = m_windows.constFind(window); it != m_windows.cend()) {
        return *it;
    }
    Window result;
    result.id = window;
    desktopentries::WindowIdentity identity;
    if (const auto pid = m_properties->processId(window)) {
        result.processId = *pid;
        identity.processId = *pid;
    }
    if (const auto windowClass = m_properties->windowClass(window)) {
        identity.instanceName = windowClass->first;
        identity.className = windowClass->second;
    }
    identity.gtkApplicationId = m_properties->gtkApplicationId(window).value_or(QString());
    if (!m_resolver.matchEntry(identity) && m_catalog.reloadIfChanged()) {
        // Everything described so far may name an entry that only now exists.
        m_windows.clear();
        m_catalogReloaded = true;
    }
    result.bundleIdentifier = m_resolver.resolve(identity);
    if (result.bundleIdentifier) {
        if (const auto entry = m_catalog.entry(*result.bundleIdentifier)) {
            result.localizedName = entry->name;
        }
    }
    // A window's class is whatever its program set; it is shown as the application's name.
    if (const QString className = foundation::cleanedOutsideText(identity.className);
        !result.localizedName && !className.isEmpty()) {
        result.localizedName = className;
    }
    result.identity = identity;
    return result;
}

ApplicationActivationPolicy X11Workspace::presence(unsigned long window) {
    // The taskbar stands for the dock: a window kept off it belongs to an accessory, and panels and the desktop
    // itself are no applications the user works in.
    const auto types = m_properties->windowTypes(window);
    if (types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DOCK")) ||
        types.contains(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DESKTOP"))) {
        return ApplicationActivationPolicy::prohibited;
    }
    if (m_properties->hasState(window, "_NET_WM_STATE_SKIP_TASKBAR")) {
        return ApplicationActivationPolicy::accessory;
    }
    return ApplicationActivationPolicy::regular;
}

QList<X11Workspace::Application> X11Workspace::readApplications() {
    const auto clients =
        m_properties->windows(m_connection->rootWindow(), "_NET_CLIENT_LIST").value_or(QList<unsigned long>{});
    QHash<unsigned long, Window> windows;
    QList<Application> applications;
    m_catalogReloaded = false;
    for (const auto window : clients) {
        const Window description = describe(window);
        if (m_catalogReloaded) {
            // Start over so that every window is described against the same catalogue.
            return readApplications();
        }
        windows.insert(window, description);
        // Read afresh each time: a client may change whether it shows in the taskbar while it runs.
        const auto policy = presence(window);
        const Key key{description.processId, description.bundleIdentifier.value_or(QString())};
        const auto known = std::find_if(applications.begin(), applications.end(),
                                        [&key](const Application &application) { return application.key == key; });
        if (known != applications.end()) {
            // An application is as present as its most present window.
            known->info.activationPolicy = std::min(known->info.activationPolicy, policy);
            continue;
        }
        ApplicationInfo info;
        info.processIdentifier = static_cast<std::int32_t>(description.processId);
        info.bundleIdentifier = description.bundleIdentifier;
        info.localizedName = description.localizedName;
        info.isTerminated = false;
        info.activationPolicy = policy;
        applications.append({key, info});
    }
    m_windows = std::move(windows);
    return applications;
}

std::optional<X11Workspace::Application> X11Workspace::readFrontmost() {
    const auto active = m_properties->window(m_connection->rootWindow(), "_NET_ACTIVE_WINDOW");
    if (!active || *active == 0) {
        return std::nullopt;
    }
    const Window description = describe(*active);
    const Key key{description.processId, description.bundleIdentifier.value_or(QString())};
    for (const auto &application : m_applications) {
        if (application.key == key) {
            return application;
        }
    }
    ApplicationInfo info{static_cast<std::int32_t>(description.processId), description.bundleIdentifier,
                         description.localizedName, false, presence(*active)};
    return Application{key, info};
}

void X11Workspace::clientListChanged() {
    const auto previous = m_applications;
    m_applications = readApplications();
    auto contains = [](const QList<Application> &list, const Key &key) {
        return std::any_of(list.cbegin(), list.cend(), [&key](const Application &item) { return item.key == key; });
    };
    for (const auto &application : previous) {
        if (!contains(m_applications, application.key)) {
            ApplicationInfo ended = application.info;
            ended.isTerminated = true;
            deliver(Event::didTerminateApplication, ended);
        }
    }
    for (const auto &application : m_applications) {
        if (!contains(previous, application.key)) {
            deliver(Event::didLaunchApplication, application.info);
        }
    }
}

void X11Workspace::catalogueChanged() {
    // Each window was described against the catalogue of its first sighting.
    m_windows.clear();
    if (m_connection->isBroken()) {
        return;
    }
    clientListChanged();
    activeWindowChanged();
}

void X11Workspace::activeWindowChanged() {
    const auto previous = m_frontmost;
    m_frontmost = readFrontmost();
    if (m_frontmost && (!previous || previous->key != m_frontmost->key)) {
        deliver(Event::didActivateApplication, m_frontmost->info);
    }
}

} // namespace sorvel::runtime

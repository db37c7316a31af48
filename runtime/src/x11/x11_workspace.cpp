#include "runtime/x11/x11_workspace.h"

#include "foundation/outside_text.h"
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_naming_reader.h"
#include "x11support/window_properties.h"

#include <QObject>

#include <algorithm>
#include <cstring>
#include <utility>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sorvel::runtime {

namespace {

desktopentries::WindowIdentity identityOf(const x11support::WindowNaming &naming) {
    desktopentries::WindowIdentity identity;
    identity.processId = naming.processId;
    if (naming.windowClass) {
        identity.instanceName = naming.windowClass->first;
        identity.className = naming.windowClass->second;
    }
    identity.gtkApplicationId = naming.gtkApplicationId.value_or(QString());
    return identity;
}

ApplicationActivationPolicy policyOf(const x11support::WindowPresence &presence) {
    // The taskbar stands for the dock: a window kept off it belongs to an accessory, and panels and the desktop
    // itself are no applications the user works in.
    if (presence.dockOrDesktop) {
        return ApplicationActivationPolicy::prohibited;
    }
    return presence.skipsTaskbar ? ApplicationActivationPolicy::accessory : ApplicationActivationPolicy::regular;
}

} // namespace

std::unique_ptr<X11Workspace> X11Workspace::open(desktopentries::DesktopEntryCatalog &catalog,
                                                 const QByteArray &displayName,
                                                 std::shared_ptr<x11support::RootPropertyMonitor> rootProperties) {
    auto connection = x11support::DisplayConnection::open(displayName);
    if (!rootProperties) {
        rootProperties = x11support::RootPropertyMonitor::start(displayName);
    }
    auto namingReader = x11support::WindowNamingReader::open(displayName);
    if (!connection || !rootProperties || !namingReader) {
        return nullptr;
    }
    return std::unique_ptr<X11Workspace>(
        new X11Workspace(std::move(connection), std::move(rootProperties), catalog, std::move(namingReader)));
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
    m_firstRequest = XNextRequest(m_connection->display());
}

X11Workspace::~X11Workspace() = default;

X11Workspace::Activity X11Workspace::activity() const {
    return Activity{XNextRequest(m_connection->display()) - m_firstRequest + m_namingReader->requestsSent(), m_reports};
}

QList<ApplicationInfo> X11Workspace::runningApplications() const {
    const_cast<X11Workspace *>(this)->catchUpClientList();
    QList<ApplicationInfo> result;
    result.reserve(m_applications.size());
    for (const auto &application : m_applications) {
        result.append(application.info);
    }
    return result;
}

std::optional<ApplicationInfo> X11Workspace::frontmostApplication() const {
    updateFrontmost();
    if (!m_unannounced.isEmpty() && !m_announcementPosted) {
        // Observers are told on a later turn: not from inside a caller's question.
        m_announcementPosted = true;
        auto *self = const_cast<X11Workspace *>(this);
        QMetaObject::invokeMethod(
            m_reportContext.get(),
            [self] {
                self->m_announcementPosted = false;
                self->announceActivations();
            },
            Qt::QueuedConnection);
    }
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
    // The hit test asks for every window of the list it read: the first question after the client list changed reads
    // it, and the others cost nothing.
    const_cast<X11Workspace *>(this)->catchUpClientList();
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
    if (m_connection->isBroken()) {
        return false;
    }
    catchUpClientList();
    const auto described = m_windows.find(static_cast<unsigned long>(window));
    if (described == m_windows.end()) {
        return false;
    }
    // A gone window reads as none: the client list's change takes it away.
    const auto read = describe({described->id});
    if (read.isEmpty()) {
        return false;
    }
    if (read.first().identity == described->identity) {
        // Whether it shows in the taskbar is read in the same round trip: a client may change that while it runs.
        if (read.first().presence != described->presence) {
            described->presence = read.first().presence;
            m_applications = groupApplications();
            m_frontmostStale = true;
        }
        return false;
    }
    // Named anew among the others: the window may leave an application that has no other, join one that runs,
    // start one of its own, and be the one in front.
    *described = read.first();
    if (name(*described)) {
        nameAll();
    }
    applicationsChanged();
    if (isObserved(Event::didActivateApplication)) {
        activeWindowReported();
    }
    return true;
}

void X11Workspace::catalogueChanged() {
    // Each window was named against the catalogue of its first sighting; what it named itself with is kept.
    nameAll();
    applicationsChanged();
    if (isObserved(Event::didActivateApplication)) {
        activeWindowReported();
    }
}

void X11Workspace::observersChanged(Event event, bool observed) {
    if (event == Event::didActivateApplication) {
        followActivations(observed);
        return;
    }
    followClientList(isObserved(Event::didLaunchApplication) || isObserved(Event::didTerminateApplication));
}

void X11Workspace::followClientList(bool follow) {
    if (!follow) {
        // What was read while it was followed may be behind by a write whose report had not come yet.
        m_clientListSubscription.reset();
        m_clientListWrites.reset();
        return;
    }
    if (m_clientListSubscription) {
        return;
    }
    // What launched or ended while nobody followed is taken in without a word: the new observer did not see it
    // happen, and a wait for a launch must not take an application that ran before it began.
    catchUpClientList(Announce::no);
    // The monitor reads the list at each change for as long as somebody follows it; its value is taken from there.
    // Its first report covers every change since the list was last read here.
    m_clientListSubscription = m_rootProperties->subscribe(
        m_reportContext.get(), {m_clientListAtom}, [this](const x11support::RootPropertyMonitor::Report &report) {
            ++m_reports;
            if (!report.lost && !m_connection->isBroken()) {
                clientListChanged(clientListValue());
            }
        });
}

bool X11Workspace::catchUpClientList(Announce announce) {
    if (m_clientListSubscription || m_connection->isBroken()) {
        return false;
    }
    // The count is taken before the reading: a write while it is under way is read at the next call.
    m_rootProperties->catchUp();
    const auto writes = m_rootProperties->writeCount(m_clientListAtom);
    if (writes == m_clientListWrites) {
        return false;
    }
    m_clientListWrites = writes;
    const auto clients =
        m_properties->windows(m_connection->rootWindow(), "_NET_CLIENT_LIST").value_or(QList<unsigned long>{});
    if (clients == m_clients) {
        return false;
    }
    clientListChanged(clients, announce);
    return true;
}

QList<X11Workspace::Window> X11Workspace::describe(const QList<unsigned long> &windows) const {
    QList<Window> result;
    if (windows.isEmpty()) {
        return result;
    }
    const auto descriptions = m_namingReader->describe(windows);
    for (qsizetype index = 0; index < windows.size() && index < descriptions.size(); ++index) {
        const auto &description = descriptions.at(index);
        if (!description) {
            continue;
        }
        Window window;
        window.id = windows.at(index);
        window.processId = description->naming.processId.value_or(0);
        window.identity = identityOf(description->naming);
        window.presence = policyOf(description->presence);
        result.append(window);
    }
    return result;
}

bool X11Workspace::name(Window &window) const {
    const bool reloaded = !m_resolver.matchEntry(window.identity) && m_catalog.reloadIfChanged();
    window.bundleIdentifier = m_resolver.resolve(window.identity);
    window.localizedName.reset();
    if (window.bundleIdentifier) {
        if (const auto entry = m_catalog.entry(*window.bundleIdentifier)) {
            window.localizedName = entry->name;
        }
    }
    // A window's class is whatever its program set; it is shown as the application's name.
    if (const QString className = foundation::cleanedOutsideText(window.identity.className);
        !window.localizedName && !className.isEmpty()) {
        window.localizedName = className;
    }
    return reloaded;
}

void X11Workspace::nameAll() {
    // Against one catalogue: a window that names an application the catalogue does not know reads it again when the
    // folders changed, and everything named before then is named once more. A catalogue that keeps changing under
    // the reading is taken as it is after a few rounds.
    for (int round = 0; round < 4; ++round) {
        bool reloaded = false;
        for (auto &window : m_windows) {
            reloaded = name(window) || reloaded;
        }
        if (!reloaded) {
            return;
        }
    }
}

QList<X11Workspace::Application> X11Workspace::groupApplications() const {
    QList<Application> applications;
    for (const auto id : m_clients) {
        const auto window = m_windows.constFind(id);
        if (window == m_windows.cend()) {
            continue;
        }
        const Key key{window->processId, window->bundleIdentifier.value_or(QString())};
        const auto known = std::find_if(applications.begin(), applications.end(),
                                        [&key](const Application &application) { return application.key == key; });
        if (known != applications.end()) {
            // An application is as present as its most present window.
            known->info.activationPolicy = std::min(known->info.activationPolicy, window->presence);
            continue;
        }
        applications.append(
            {key, ApplicationInfo{static_cast<std::int32_t>(window->processId), window->bundleIdentifier,
                                  window->localizedName, false, window->presence}});
    }
    return applications;
}

std::optional<X11Workspace::Application> X11Workspace::applicationOf(const Window &window) const {
    const Key key{window.processId, window.bundleIdentifier.value_or(QString())};
    for (const auto &application : m_applications) {
        if (application.key == key) {
            return application;
        }
    }
    return Application{key, ApplicationInfo{static_cast<std::int32_t>(window.processId), window.bundleIdentifier,
                                            window.localizedName, false, window.presence}};
}

QList<unsigned long> X11Workspace::clientListValue() const {
    QList<unsigned long> clients;
    const auto value = m_rootProperties->latest(m_clientListAtom);
    if (!value || value->type != XA_WINDOW || value->format != 32) {
        return clients;
    }
    // As Xlib hands 32-bit items back: as longs.
    clients.resize(value->data.size() / static_cast<qsizetype>(sizeof(unsigned long)));
    if (!clients.isEmpty()) {
        std::memcpy(clients.data(), value->data.constData(),
                    static_cast<std::size_t>(clients.size()) * sizeof(unsigned long));
    }
    return clients;
}

void X11Workspace::clientListChanged(const QList<unsigned long> &clients, Announce announce) {
    // Only windows not seen before are read, all in one round trip, and those that named no class when they were:
    // some clients name themselves after they are mapped.
    QList<unsigned long> unnamed;
    for (const auto id : clients) {
        const auto known = m_windows.constFind(id);
        if (known == m_windows.cend() ||
            (known->identity.className.isEmpty() && known->identity.instanceName.isEmpty() &&
             known->identity.gtkApplicationId.isEmpty())) {
            unnamed.append(id);
        }
    }
    QHash<unsigned long, Window> windows;
    windows.reserve(clients.size());
    for (const auto id : clients) {
        if (const auto known = m_windows.constFind(id); known != m_windows.cend()) {
            windows.insert(id, *known);
        }
    }
    bool reloaded = false;
    for (auto window : describe(unnamed)) {
        reloaded = name(window) || reloaded;
        windows.insert(window.id, window);
    }
    m_windows = std::move(windows);
    m_clients = clients;
    if (reloaded) {
        nameAll();
    }
    applicationsChanged(announce);
}

void X11Workspace::applicationsChanged(Announce announce) {
    const auto previous = m_applications;
    m_applications = groupApplications();
    m_frontmostStale = true;
    if (announce == Announce::no) {
        return;
    }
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

void X11Workspace::updateFrontmost() const {
    if (m_connection->isBroken()) {
        return;
    }
    // The count is taken before the reading: a write while it is under way is read at the next call.
    m_rootProperties->catchUp();
    if (const auto writes = m_rootProperties->writeCount(m_activeWindowAtom); writes != m_activeWindowWrites) {
        m_activeWindowWrites = writes;
        const auto active = m_properties->window(m_connection->rootWindow(), "_NET_ACTIVE_WINDOW").value_or(0);
        if (active != m_activeWindow) {
            m_activeWindow = active;
            m_frontmostStale = true;
        }
    }
    // A window listed since the list was last read is described with the others new to it.
    if (m_activeWindow != 0 && !m_windows.contains(m_activeWindow)) {
        const_cast<X11Workspace *>(this)->catchUpClientList();
    }
    if (!m_frontmostStale) {
        return;
    }
    m_frontmostStale = false;
    m_frontmost.reset();
    if (m_activeWindow == 0) {
        return;
    }
    if (const auto listed = m_windows.constFind(m_activeWindow); listed != m_windows.cend()) {
        m_frontmost = applicationOf(*listed);
    } else if (auto described = describe({m_activeWindow}); !described.isEmpty()) {
        // Not listed (yet): described on its own, and again once the list changed.
        name(described.first());
        m_frontmost = applicationOf(described.first());
    }
    if (m_activeWindowSubscription) {
        const auto keyOf = [](const std::optional<Application> &application) {
            return application ? std::optional(application->key) : std::nullopt;
        };
        if (keyOf(m_frontmost) != (m_unannounced.isEmpty() ? m_activated : keyOf(m_unannounced.last()))) {
            m_unannounced.append(m_frontmost);
        }
    }
}

void X11Workspace::activeWindowReported() {
    // The client list first, so that an application that appears and takes the focus at once is launched before it
    // is activated.
    if (!m_clientListSubscription) {
        catchUpClientList();
    } else if (const auto clients = clientListValue(); clients != m_clients) {
        clientListChanged(clients);
    }
    updateFrontmost();
    announceActivations();
}

void X11Workspace::announceActivations() {
    const auto unannounced = std::exchange(m_unannounced, {});
    for (const auto &application : unannounced) {
        if (!m_activeWindowSubscription) {
            return;
        }
        // Nothing in front is told to nobody; the application that comes back after it is activated again.
        if (!application) {
            m_activated.reset();
        } else if (application->key != m_activated) {
            m_activated = application->key;
            deliver(Event::didActivateApplication, application->info);
        }
    }
}

void X11Workspace::followActivations(bool follow) {
    m_unannounced.clear();
    if (!follow) {
        m_activeWindowSubscription.reset();
        m_activated.reset();
        return;
    }
    // What is in front when the first observer comes was not activated in its sight.
    updateFrontmost();
    m_activated = m_frontmost ? std::optional(m_frontmost->key) : std::nullopt;
    m_activeWindowSubscription = m_rootProperties->subscribe(
        m_reportContext.get(), {m_activeWindowAtom}, [this](const x11support::RootPropertyMonitor::Report &report) {
            ++m_reports;
            if (!report.lost && !m_connection->isBroken()) {
                activeWindowReported();
            }
        });
}

} // namespace sorvel::runtime

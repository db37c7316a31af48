#include "pipeline/x11/x11_window_change_watcher.h"

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

// Qt headers come before Xlib's: Xlib defines macros (None, Bool, CursorShape, ...) that break them.
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstring>

namespace sorvel {

X11WindowChangeWatcher::X11WindowChangeWatcher(QByteArray displayName,
                                               std::shared_ptr<x11support::RootPropertyMonitor> rootProperties)
    : m_displayName(std::move(displayName)), m_rootProperties(std::move(rootProperties)) {}

X11WindowChangeWatcher::~X11WindowChangeWatcher() = default;

bool X11WindowChangeWatcher::start(Handler handler) {
    m_rootSubscription.reset();
    m_notifier.reset();
    m_properties.reset();
    m_atoms.reset();
    m_connection = x11support::DisplayConnection::open(m_displayName);
    if (!m_rootProperties) {
        m_rootProperties = x11support::RootPropertyMonitor::start(m_displayName);
    }
    if (!m_connection || !m_rootProperties || m_rootProperties->isBroken()) {
        return false;
    }
    Display *display = m_connection->display();
    m_atoms = std::make_unique<x11support::Atoms>(display);
    m_properties = std::make_unique<x11support::WindowProperties>(display, *m_atoms);
    std::array<char *, 6> names{
        const_cast<char *>("_NET_CLIENT_LIST_STACKING"), const_cast<char *>("_NET_CLIENT_LIST"),
        const_cast<char *>("_NET_CURRENT_DESKTOP"),      const_cast<char *>("_NET_DESKTOP_VIEWPORT"),
        const_cast<char *>("_NET_DESKTOP_GEOMETRY"),     const_cast<char *>("_NET_ACTIVE_WINDOW")};
    std::array<Atom, names.size()> atoms{};
    // One round trip for all of them.
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
    m_activeWindowAtom = atoms.back();
    m_clientListAtom = atoms[1];
    m_watched.clear();
    m_neverMapped.clear();
    m_listedWindowsChanged = true;
    m_listsChanged = false;
    m_handler = std::move(handler);
    // Our own event mask on the root: other clients' masks are not affected. The root's properties come through
    // the monitor, which compares their values on a thread of its own.
    XSelectInput(display, m_connection->rootWindow(), SubstructureNotifyMask | StructureNotifyMask);
    m_connection->flush();
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    m_rootSubscription =
        m_rootProperties->subscribe(m_notifier.get(), QList<unsigned long>(atoms.begin(), atoms.end() - 1),
                                    [this](const x11support::RootPropertyMonitor::Report &report) {
                                        QList<unsigned long> properties;
                                        for (const auto &change : report.changes) {
                                            properties.append(change.property);
                                        }
                                        rootListsChanged(properties, report.first, report.lost);
                                    });
    drain();
    return true;
}

void X11WindowChangeWatcher::rootListsChanged(const QList<unsigned long> &properties, bool first, bool lost) {
    if (lost) {
        stopBroken();
        return;
    }
    m_listsChanged = true;
    // Only a new client list brings windows to watch: the stacking list changes at every raise, as the focus moves
    // between windows, and reading the client list for that would cost a round trip each time.
    m_listedWindowsChanged = m_listedWindowsChanged || first || properties.contains(m_clientListAtom);
    drain();
}

void X11WindowChangeWatcher::stopBroken() {
    m_notifier->setEnabled(false);
    m_rootSubscription.reset();
    if (const Handler handler = std::exchange(m_handler, {})) {
        handler(false);
    }
}

void X11WindowChangeWatcher::drain() {
    Display *display = m_connection->display();
    bool changed = std::exchange(m_listsChanged, false);
    // Watching the windows newly listed reads from the server, which may queue further events: look again until
    // nothing is left.
    while (!m_connection->isBroken() && (XPending(display) > 0 || m_listedWindowsChanged)) {
        if (XPending(display) == 0) {
            watchListedWindows();
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        ++m_eventsRead;
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.override_redirect) {
                m_unmanaged.insert(event.xcreatewindow.window);
            } else {
                m_neverMapped.insert(event.xcreatewindow.window);
            }
            break;
        case DestroyNotify: {
            const unsigned long window = event.xdestroywindow.window;
            const bool listed = m_watched.erase(window) > 0;
            const bool bypassed = m_unmanaged.erase(window) > 0;
            const bool neverShown = m_neverMapped.erase(window) > 0;
            // A window that existed before the start may have been shown: only those known not to count for nothing.
            changed = changed || listed || !(bypassed || neverShown);
            break;
        }
        case UnmapNotify:
            changed = !m_unmanaged.contains(event.xunmap.window) || changed;
            break;
        case MapNotify:
        case ConfigureNotify: {
            const bool bypass =
                event.type == MapNotify ? event.xmap.override_redirect : event.xconfigure.override_redirect;
            const unsigned long window = event.type == MapNotify ? event.xmap.window : event.xconfigure.window;
            if (bypass) {
                m_unmanaged.insert(window);
            } else if (event.type == ConfigureNotify && m_neverMapped.contains(window)) {
                // Moving a window that is not shown changes nothing on the screen.
                m_unmanaged.erase(window);
            } else {
                m_unmanaged.erase(window);
                m_neverMapped.erase(window);
                changed = true;
            }
            break;
        }
        case ReparentNotify:
            // Taken into a frame by the manager: its comings and goings count from now on.
            m_neverMapped.erase(event.xreparent.window);
            // A listed window put into another frame: that frame is watched from now on.
            m_listedWindowsChanged = m_listedWindowsChanged || m_watched.erase(event.xreparent.window) > 0;
            changed = true;
            break;
        case GravityNotify:
        case CirculateNotify:
            changed = true;
            break;
        default:
            break;
        }
    }
    if (m_connection->isBroken()) {
        stopBroken();
        return;
    }
    if (changed && m_handler) {
        m_handler(true);
    }
}

void X11WindowChangeWatcher::watchListedWindows() {
    m_listedWindowsChanged = false;
    Display *display = m_connection->display();
    const Window root = m_connection->rootWindow();
    const auto listed = m_properties->windows(root, "_NET_CLIENT_LIST").value_or(QList<unsigned long>{});
    std::unordered_set<unsigned long> current(listed.begin(), listed.end());
    // Windows the manager let go of (withdrawn, not destroyed) are no longer of interest.
    x11support::ErrorTrap trap(display);
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (current.contains(*it)) {
            ++it;
            continue;
        }
        XSelectInput(display, *it, NoEventMask);
        it = m_watched.erase(it);
    }
    for (const auto window : listed) {
        if (!m_watched.contains(window)) {
            watch(window);
        }
    }
    trap.sync();
}

void X11WindowChangeWatcher::watch(unsigned long window) {
    Display *display = m_connection->display();
    const Window root = m_connection->rootWindow();
    // Our own event mask: the client's and the manager's masks are not affected. Its structure only, not its
    // properties: a client may change those many times a second (a terminal's title as its command runs), and each
    // change would wake the program. What the list shows of a window changes with its frame anyway: a manager
    // unmaps (mutter: restacks under a window of its own) a window it minimises or moves to another workspace, and
    // resizes one it makes full-screen; its class, process and type are set before it is mapped.
    XSelectInput(display, window, StructureNotifyMask);
    // The frames between the window and the root; the outermost is the root's child, already watched through the
    // root, but a manager may nest the client deeper and move an inner frame.
    Window current = window;
    for (int depth = 0; depth < 8; ++depth) {
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count)) {
            break;
        }
        if (children) {
            XFree(children);
        }
        if (parent == 0 || parent == root) {
            break;
        }
        XSelectInput(display, parent, StructureNotifyMask);
        current = parent;
    }
    m_watched.insert(window);
}

void X11WindowChangeWatcher::catchUp() {
    if (m_notifier && !m_connection->isBroken()) {
        drain();
    }
}

std::optional<quint32> X11WindowChangeWatcher::activeWindow() {
    if (!m_notifier || m_connection->isBroken() || m_rootProperties->isBroken()) {
        return std::nullopt;
    }
    // A change the server has made but no thread has yet read must count: the answer decides whether a window is
    // brought forward. The monitor reads it before its report reaches this thread. Until it has first read the
    // property, ask the server.
    m_rootProperties->settle();
    std::optional<unsigned long> active;
    if (const auto value = m_rootProperties->latest(m_activeWindowAtom)) {
        if (value->type == XA_WINDOW && value->format == 32 &&
            value->data.size() >= static_cast<qsizetype>(sizeof(unsigned long))) {
            unsigned long window = 0;
            std::memcpy(&window, value->data.constData(), sizeof window);
            active = window;
        }
    } else {
        active = m_properties->window(m_connection->rootWindow(), "_NET_ACTIVE_WINDOW");
    }
    return active && *active != 0 ? std::optional(static_cast<quint32>(*active)) : std::nullopt;
}

} // namespace sorvel

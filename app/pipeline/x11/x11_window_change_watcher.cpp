#include "pipeline/x11/x11_window_change_watcher.h"

#include "x11support/atoms.h"
#include "x11support/deferred_error_check.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

// Qt headers come before Xlib's: Xlib defines macros (None, Bool, CursorShape, ...) that break them.
#include <QMetaObject>
#include <QObject>

#include <X11/Xlib.h>

namespace sorvel {

namespace {

// How deep a manager nests a client inside its frames, at most, for the frames watched.
constexpr int maximumFrameDepth = 8;

} // namespace

X11WindowChangeWatcher::X11WindowChangeWatcher(QByteArray displayName,
                                               std::shared_ptr<x11support::RootPropertyMonitor> rootProperties)
    : m_displayName(std::move(displayName)), m_rootProperties(std::move(rootProperties)) {}

X11WindowChangeWatcher::~X11WindowChangeWatcher() {
    // The monitor's thread reads the connection and posts to the context: it stops before either goes.
    stop();
    m_lossSubscription.reset();
}

void X11WindowChangeWatcher::stop() {
    m_stopping = true;
    // Waits for a reading already begun on the monitor's thread.
    m_attachment.reset();
}

void X11WindowChangeWatcher::wake() {
    if (m_attachment) {
        m_attachment->wake();
    }
}

bool X11WindowChangeWatcher::start(Handler handler) {
    stop();
    m_lossSubscription.reset();
    m_context.reset();
    m_handler = {};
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
    m_root = m_connection->rootWindow();
    m_atoms = std::make_unique<x11support::Atoms>(display);
    m_properties = std::make_unique<x11support::WindowProperties>(display, *m_atoms);
    // Not the stacking list: openbox writes it again, unchanged, at every click anywhere, and reading it at the next
    // press would cost that press a round trip. A window raised or lowered is restacked, which its frame tells.
    std::array<char *, listPropertyCount + 1> names{
        const_cast<char *>("_NET_CLIENT_LIST"), const_cast<char *>("_NET_CURRENT_DESKTOP"),
        const_cast<char *>("_NET_DESKTOP_VIEWPORT"), const_cast<char *>("_NET_DESKTOP_GEOMETRY"),
        const_cast<char *>("_NET_ACTIVE_WINDOW")};
    std::array<Atom, names.size()> atoms{};
    // One round trip for all of them.
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
    m_activeWindowAtom = atoms.back();
    m_activeWindowRead = false;

    std::unique_lock lock(m_mutex);
    m_generation = 0;
    m_generationSeen = 0;
    m_threadRequests = 0;
    m_unmanaged.clear();
    m_clientFrames.clear();
    m_neverMapped.clear();
    m_rootChildren.clear();
    m_watched.clear();
    m_placements.clear();
    // Our own event mask on the root: other clients' masks are not affected. Selected before anything is read, so
    // that a change made meanwhile is either in the readings or among the events.
    XSelectInput(display, m_root, SubstructureNotifyMask | StructureNotifyMask);
    for (std::size_t index = 0; index < listPropertyCount; ++index) {
        auto &list = m_lists[index];
        list.atom = atoms[index];
        // The count before the reading: a write after it is read again at the next question.
        list.writesSeen = m_rootProperties->writeCount(list.atom);
        list.value = m_properties->contents(m_root, list.atom);
    }
    x11support::ErrorTrap trap(display);
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, m_root, &rootReturn, &parent, &children, &count)) {
        m_rootChildren.insert(children, children + count);
    }
    if (children) {
        XFree(children);
    }
    // The windows managed before the start; the ones managed from now on are watched as the manager takes them in.
    for (const auto window : m_properties->windows(m_root, "_NET_CLIENT_LIST").value_or(QList<unsigned long>{})) {
        watchFrames(window);
        m_watched.insert(window);
    }
    trap.sync();
    lock.unlock();

    m_handler = std::move(handler);
    m_context = std::make_unique<QObject>();
    // Reads nothing: it only tells when the monitor's connection is lost, and with it the counts of writes.
    m_lossSubscription =
        m_rootProperties->subscribe(m_context.get(), {}, [this](const x11support::RootPropertyMonitor::Report &report) {
            if (report.lost) {
                stopBroken();
            }
        });
    m_stopping = false;
    m_connection->flush();
    // Read on the monitor's thread: a window manager answers a focus change or a new window with events for both
    // connections, and one thread then wakes for them, not two.
    m_attachment = m_rootProperties->attach(m_connection->fileDescriptor(), [this] { return readQueued(); });
    return true;
}

void X11WindowChangeWatcher::stopBroken() {
    stop();
    m_lossSubscription.reset();
    if (const Handler handler = std::exchange(m_handler, {})) {
        handler(false);
    }
}

bool X11WindowChangeWatcher::readQueued() {
    Display *display = m_connection->display();
    for (bool queued = true; queued;) {
        const std::lock_guard lock(m_mutex);
        const unsigned long before = NextRequest(display);
        if (drain(false)) {
            ++m_generation;
        }
        m_threadRequests += NextRequest(display) - before;
        if (m_connection->isBroken()) {
            if (!m_stopping) {
                // Told on the thread that started the watcher; dropped unheard when the watcher goes first.
                QMetaObject::invokeMethod(
                    m_context.get(), [this] { stopBroken(); }, Qt::QueuedConnection);
            }
            return false;
        }
        // Reading a reply may have queued events that the socket will not announce again.
        queued = XEventsQueued(display, QueuedAlready) > 0;
    }
    return true;
}

bool X11WindowChangeWatcher::drain(bool byCaller) {
    Display *display = m_connection->display();
    bool changed = false;
    while (!m_connection->isBroken() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        ++m_eventsRead;
        if (byCaller) {
            ++m_eventsReadByCallers;
        }
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == m_root) {
                m_rootChildren.insert(event.xcreatewindow.window);
            }
            if (event.xcreatewindow.override_redirect) {
                m_unmanaged.insert(event.xcreatewindow.window);
            } else {
                m_neverMapped.insert(event.xcreatewindow.window);
            }
            break;
        case DestroyNotify: {
            const unsigned long window = event.xdestroywindow.window;
            m_rootChildren.erase(window);
            m_clientFrames.erase(window);
            m_placements.erase(window);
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
        case MapNotify: {
            const unsigned long window = event.xmap.window;
            if (bypassesTheManager(window, event.xmap.override_redirect)) {
                m_unmanaged.insert(window);
            } else {
                m_unmanaged.erase(window);
                m_neverMapped.erase(window);
                changed = true;
            }
            break;
        }
        case ConfigureNotify: {
            const XConfigureEvent &configure = event.xconfigure;
            const unsigned long window = configure.window;
            // A window manager restacks and places a window again where it already is, often: openbox raises a
            // window on top and moves its frame by nothing each time the window is activated. Only a window whose
            // place or neighbour below differs from what was last told of it changed anything; the first notice of
            // a window always counts. The window manager's own copies for the client (in root coordinates) are
            // compared with each other: under i3, whose frames bypass the manager's rules, they are all that tells
            // of a floating window moved.
            const Placement placement{QRect(configure.x, configure.y, configure.width, configure.height),
                                      configure.border_width, configure.above};
            auto &told = configure.send_event ? m_placements[window].announced : m_placements[window].actual;
            const bool moved = told != placement;
            told = placement;
            if (bypassesTheManager(window, configure.override_redirect)) {
                m_unmanaged.insert(window);
            } else if (m_neverMapped.contains(window)) {
                // Moving a window that is not shown changes nothing on the screen.
                m_unmanaged.erase(window);
            } else {
                const bool wasBypassing = m_unmanaged.erase(window) > 0;
                changed = changed || moved || wasBypassing;
            }
            break;
        }
        case ReparentNotify: {
            const unsigned long window = event.xreparent.window;
            const unsigned long parent = event.xreparent.parent;
            // Taken into a frame by the manager: its comings and goings count from now on.
            m_neverMapped.erase(window);
            if (parent == m_root) {
                // Let go of by the manager: the root tells of it from now on.
                m_rootChildren.insert(window);
                if (m_watched.erase(window) > 0) {
                    x11support::DeferredErrorCheck::send(display, [&] { XSelectInput(display, window, NoEventMask); });
                }
            } else {
                m_rootChildren.erase(window);
                if (!m_unmanaged.contains(window)) {
                    watch(window, parent);
                }
            }
            changed = true;
            break;
        }
        case GravityNotify:
        case CirculateNotify:
            changed = true;
            break;
        default:
            break;
        }
    }
    return changed;
}

bool X11WindowChangeWatcher::bypassesTheManager(unsigned long window, bool overrideRedirect) const {
    return overrideRedirect && !m_clientFrames.contains(window);
}

void X11WindowChangeWatcher::watch(unsigned long window, unsigned long parent) {
    Display *display = m_connection->display();
    // The window may be gone already: its error is no fault of ours, and nobody waits for it.
    x11support::DeferredErrorCheck::send(display, [&] {
        // Our own event mask: the client's and the manager's masks are not affected. Its structure only, not its
        // properties: a client may change those many times a second (a terminal's title as its command runs), and
        // each change would wake the program. What the list shows of a window changes with its frame anyway: a
        // manager unmaps (mutter: restacks under a window of its own) a window it minimises or moves to another
        // workspace, and resizes one it makes full-screen; its class, process and type are set before it is
        // mapped.
        XSelectInput(display, window, StructureNotifyMask);
        watchFrames(parent);
    });
    m_watched.insert(window);
}

void X11WindowChangeWatcher::watchFrames(unsigned long parent) {
    Display *display = m_connection->display();
    // The frames between the window and the root. The outermost is the root's child, watched through the root, and
    // a manager that puts the client straight into it costs no round trip; one that nests the client deeper may
    // move an inner frame.
    unsigned long current = parent;
    for (int depth = 0; depth < maximumFrameDepth && current != 0; ++depth) {
        if (current == m_root) {
            return;
        }
        if (m_rootChildren.contains(current)) {
            // It shows the client, whatever it tells the manager (i3's frames bypass the manager's rules).
            m_clientFrames.insert(current);
            m_unmanaged.erase(current);
            return;
        }
        XSelectInput(display, current, StructureNotifyMask);
        Window rootReturn = 0;
        Window next = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &rootReturn, &next, &children, &count)) {
            return;
        }
        if (children) {
            XFree(children);
        }
        current = next;
    }
}

void X11WindowChangeWatcher::catchUp() {
    if (!m_handler) {
        return;
    }
    if (m_rootProperties->isBroken() || m_connection->isBroken()) {
        stopBroken();
        return;
    }
    // The root properties' writes that reached the monitor before the press count too; it may be letting a burst
    // come. Asked before the lock: the monitor's thread takes it to read this connection.
    m_rootProperties->catchUp();
    bool changed = false;
    {
        const std::lock_guard lock(m_mutex);
        // What the server sent before the press and the thread has not read yet counts: the user pressed over what
        // the screen shows now.
        if (drain(true)) {
            ++m_generation;
        }
        changed = m_generation != m_generationSeen;
        m_generationSeen = m_generation;
        for (auto &list : m_lists) {
            const std::uint64_t writes = m_rootProperties->writeCount(list.atom);
            if (writes == list.writesSeen) {
                continue;
            }
            // The count before the reading: a write after it is read at the next question.
            list.writesSeen = writes;
            auto value = m_properties->contents(m_root, list.atom);
            if (value != list.value) {
                list.value = std::move(value);
                changed = true;
            }
        }
        // The readings may have queued events that the socket will not announce again: the monitor's thread takes
        // them.
        if (XEventsQueued(m_connection->display(), QueuedAlready) > 0) {
            wake();
        }
    }
    if (changed && m_handler) {
        m_handler(true);
    }
}

std::uint64_t X11WindowChangeWatcher::requestsByCallers() const {
    const std::lock_guard lock(m_mutex);
    return m_connection ? NextRequest(m_connection->display()) - 1 - m_threadRequests : 0;
}

std::optional<quint32> X11WindowChangeWatcher::activeWindow() {
    if (!m_handler || m_connection->isBroken() || m_rootProperties->isBroken()) {
        return std::nullopt;
    }
    // Read only when written since the last reading, and otherwise answered from memory: the dispatch asks at every
    // release, and again every few milliseconds while a window comes forward. A write whose event has not reached
    // the monitor yet is missed until the next question; a round trip would not make the answer safer, since the focus
    // may move right after any reading. The answer only decides whether the window under a stroke is brought
    // forward first, which does no harm to a window that has the focus already, and the wait for a window coming
    // forward asks again until the manager's write is seen.
    m_rootProperties->catchUp();
    const std::uint64_t writes = m_rootProperties->writeCount(m_activeWindowAtom);
    if (!m_activeWindowRead || writes != m_activeWindowWritesSeen) {
        // The count before the reading: a write after it is read at the next question.
        m_activeWindowWritesSeen = writes;
        m_activeWindowRead = true;
        const std::lock_guard lock(m_mutex);
        const auto value = m_properties->windows(m_root, "_NET_ACTIVE_WINDOW");
        if (!value) {
            m_activeWindow.reset();
        } else if (value->isEmpty() || value->first() == m_root) {
            // Some window managers name the root when no client has the focus.
            m_activeWindow = 0;
        } else {
            m_activeWindow = static_cast<quint32>(value->first());
        }
        if (XEventsQueued(m_connection->display(), QueuedAlready) > 0) {
            wake();
        }
    }
    return m_activeWindow;
}

} // namespace sorvel

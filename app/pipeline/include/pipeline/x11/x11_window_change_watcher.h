#pragma once

#include "pipeline/window_change_watching.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class QObject;

namespace x11support {
class Atoms;
class DisplayConnection;
class RootPropertyMonitor;
class RootPropertyMonitorAttachment;
class RootPropertySubscription;
class WindowProperties;
} // namespace x11support

namespace sorvel {

// Watches the root window on a connection of its own, read on the root property monitor's thread: the structure of
// its children (the managed windows' frames, or the windows themselves under a manager that does not reparent) and
// the root's own size. That thread only counts what changed; the caller learns of it when it asks (catchUp()), so
// other programs' windows never wake the caller's thread. A window manager answers one request (a focus change, a
// window mapped) with events for this connection and the monitor's alike: read by one thread, they wake it once
// where two threads would each wake.
//
// The structure of every window the manager takes into a frame is watched too, with the frames around it: a manager
// may move or resize a client inside a frame that stays put, or reparent it. The listed windows' own properties are
// not watched: other programs change them all the time (titles), and each change would wake the program for nothing
// it shows. Windows that bypass the manager (menus, tooltips, our own stroke overlay) are never in a window list, so
// their comings and goings count for nothing; nor do those of windows made and destroyed without ever being shown
// (a clipboard owner's hidden window, made anew at each copy by some tools); nor a window put again where it already
// is, with the same neighbour below it (openbox raises a window that is on top already at each activation).
//
// The window manager's root properties (its client list, the workspace, the active window) are not followed: the root
// property monitor counts their writes, and a property written since it was last looked at is read when asked for.
// A manager writes them again unchanged all the time, and each reading would cost a round trip. The stacking list is
// not even read: openbox writes it at every click, and the frames' restacking tells what it would.
class X11WindowChangeWatcher final : public WindowChangeWatching {
public:
    // Empty: $DISPLAY. Without a monitor, it starts one of its own.
    explicit X11WindowChangeWatcher(QByteArray displayName = {},
                                    std::shared_ptr<x11support::RootPropertyMonitor> rootProperties = {});
    ~X11WindowChangeWatcher() override;
    X11WindowChangeWatcher(const X11WindowChangeWatcher &) = delete;
    X11WindowChangeWatcher &operator=(const X11WindowChangeWatcher &) = delete;

    bool start(Handler handler) override;
    std::optional<quint32> activeWindow() override;
    void catchUp() override;

    // The events read from the server so far, on any thread.
    std::uint64_t eventsRead() const { return m_eventsRead; }
    // What the callers' threads (start(), catchUp(), activeWindow()) have read from and asked of its connection so
    // far: each event there may have cost them a wake-up, each request a wait for the server.
    std::uint64_t eventsReadByCallers() const { return m_eventsReadByCallers; }
    std::uint64_t requestsByCallers() const;

private:
    // The root properties whose writes tell that a window list may show something else.
    static constexpr std::size_t listPropertyCount = 4;

    void stop();
    // On the monitor's thread: reads what the connection holds; false once it is lost.
    bool readQueued();
    void wake();
    // Reads what the connection holds without waiting for more; true when something a list shows changed. Holds
    // m_mutex. `byCaller`: on a caller's thread, not the monitor's.
    bool drain(bool byCaller);
    // Starts watching a window the manager took into `parent`, and the frames between it and the root. Holds
    // m_mutex.
    void watch(unsigned long window, unsigned long parent);
    void watchFrames(unsigned long parent);
    // A menu's, a tooltip's or the overlay's: no list shows it. Holds m_mutex.
    bool bypassesTheManager(unsigned long window, bool overrideRedirect) const;
    // Stops watching a server that is gone and tells the handler; on the thread that started the watcher.
    void stopBroken();

    QByteArray m_displayName;
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
    std::shared_ptr<x11support::RootPropertyMonitor> m_rootProperties;
    // Lives on the thread that started the watcher: the loss of either connection is told there.
    std::unique_ptr<QObject> m_context;
    // After the context, its context: it goes first.
    std::unique_ptr<x11support::RootPropertySubscription> m_lossSubscription;
    // Has the monitor's thread read the connection.
    std::unique_ptr<x11support::RootPropertyMonitorAttachment> m_attachment;
    Handler m_handler;
    unsigned long m_root = 0;
    unsigned long m_activeWindowAtom = 0;

    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_eventsRead{0};
    std::atomic<std::uint64_t> m_eventsReadByCallers{0};

    // Guards the connection and everything below: the monitor's thread and the callers both read the connection.
    mutable std::mutex m_mutex;
    // Bumped by whichever thread reads a change of what a list shows; the caller compares it with the one it saw.
    std::uint64_t m_generation = 0;
    // Requests made on the monitor's thread.
    std::uint64_t m_threadRequests = 0;
    // Windows seen bypassing the manager (override-redirect set), other than the client frames.
    std::unordered_set<unsigned long> m_unmanaged;
    // The root's children that hold a watched window: they show it, and their restacking is its own, even when they
    // bypass the manager's rules themselves (i3's frames).
    std::unordered_set<unsigned long> m_clientFrames;
    // The root's children made since the start and not mapped yet: their destruction changes no list.
    std::unordered_set<unsigned long> m_neverMapped;
    // The root's children: a frame there is watched through the root.
    std::unordered_set<unsigned long> m_rootChildren;
    // The managed windows watched (with their frames).
    std::unordered_set<unsigned long> m_watched;
    // Where each window was last said to be: its place in its parent and the sibling right below it, as the server
    // tells it, and as the window manager announces it to the client (in root coordinates, with no sibling).
    struct Placement {
        QRect geometry;
        int borderWidth = 0;
        unsigned long below = 0;

        friend bool operator==(const Placement &, const Placement &) = default;
    };
    struct Placements {
        std::optional<Placement> actual;
        std::optional<Placement> announced;
    };
    std::unordered_map<unsigned long, Placements> m_placements;

    // The caller's side, on its thread only: what it saw when it last asked.
    std::uint64_t m_generationSeen = 0;
    struct ListProperty {
        unsigned long atom = 0;
        std::uint64_t writesSeen = 0;
        std::optional<QByteArray> value;
    };
    std::array<ListProperty, listPropertyCount> m_lists{};
    std::uint64_t m_activeWindowWritesSeen = 0;
    bool m_activeWindowRead = false;
    std::optional<quint32> m_activeWindow;
};

} // namespace sorvel

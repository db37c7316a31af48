#pragma once

#include "pipeline/window_change_watching.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

class QSocketNotifier;

namespace x11support {
class Atoms;
class DisplayConnection;
class RootPropertyMonitor;
class RootPropertySubscription;
class WindowProperties;
} // namespace x11support

namespace sorvel {

// Watches the root window on a connection of its own: the structure of its children (the managed windows' frames,
// or the windows themselves under a manager that does not reparent) and the root's own size; and, through the root
// property monitor, the window manager's stacking, client list and workspace properties, reported only when their
// values change. The structure of every window the manager lists is watched too,
// with each frame the manager put around it: a manager may move or resize a client inside a frame that stays put, or
// reparent it. The listed windows' own properties are not watched: other programs change them all the time (titles),
// and each change would wake the program for nothing it shows. Windows that bypass the manager (menus, tooltips, our
// own stroke overlay) are never in a window list, so their comings and goings are not reported; nor are those of
// windows made and destroyed without ever being shown (a clipboard owner's hidden window, made anew at each copy by
// some tools). The active window is the monitor's, read as each change is announced.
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

    // The events read from the server so far: each may have cost the GUI thread a wake-up.
    std::uint64_t eventsRead() const { return m_eventsRead; }

private:
    void drain();
    void rootListsChanged(const QList<unsigned long> &properties, bool first, bool lost);
    // Stops watching a server that is gone and tells the handler.
    void stopBroken();
    // Starts watching the listed windows not yet watched (and the frames of those reparented since).
    void watchListedWindows();
    void watch(unsigned long window);

    QByteArray m_displayName;
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
    std::shared_ptr<x11support::RootPropertyMonitor> m_rootProperties;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // After the notifier, its context: it goes first.
    std::unique_ptr<x11support::RootPropertySubscription> m_rootSubscription;
    Handler m_handler;
    unsigned long m_activeWindowAtom = 0;
    unsigned long m_clientListAtom = 0;
    // A root list property changed value since the last drain. A window manager may write a list again with the
    // same windows in it (mutter does whenever a window that bypasses it maps, our stroke overlay among them): the
    // monitor does not report that.
    bool m_listsChanged = false;
    // Windows seen with override-redirect set.
    std::unordered_set<unsigned long> m_unmanaged;
    // The root's children made since the start and not mapped yet: their destruction changes no list.
    std::unordered_set<unsigned long> m_neverMapped;
    // The listed windows watched (with their frames).
    std::unordered_set<unsigned long> m_watched;
    // The list or a watched window's parent changed since the last look at them.
    bool m_listedWindowsChanged = true;
    std::uint64_t m_eventsRead = 0;
};

} // namespace sorvel

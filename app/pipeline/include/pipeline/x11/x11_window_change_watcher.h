#pragma once

#include "pipeline/window_change_watching.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class QSocketNotifier;

namespace x11support {
class Atoms;
class DisplayConnection;
class WindowProperties;
} // namespace x11support

namespace sorvel {

// Watches the root window on a connection of its own: the structure of its children (the managed windows' frames,
// or the windows themselves under a manager that does not reparent), the root's own size, and the window manager's
// stacking, client list and workspace properties. The structure of every window the manager lists is watched too,
// with each frame the manager put around it: a manager may move or resize a client inside a frame that stays put, or
// reparent it. The listed windows' own properties are not watched: other programs change them all the time (titles),
// and each change would wake the program for nothing it shows. Windows that bypass the manager (menus, tooltips, our
// own stroke overlay) are never in a window list, so their comings and goings are not reported. The active window is
// read once after each change the window manager announces, not at every question.
class X11WindowChangeWatcher final : public WindowChangeWatching {
public:
    // Empty: $DISPLAY.
    explicit X11WindowChangeWatcher(QByteArray displayName = {});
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
    // Starts watching the listed windows not yet watched (and the frames of those reparented since).
    void watchListedWindows();
    void watch(unsigned long window);
    // Whether a root property the list is read from holds something else than when it was last read. A window
    // manager may write a list again with the same windows in it (mutter does whenever a window that bypasses it
    // maps, our stroke overlay among them): that changes nothing.
    bool rootPropertyChanged(unsigned long property);

    QByteArray m_displayName;
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Handler m_handler;
    // Root properties whose change means the list changed, and what each held when last read.
    std::unordered_set<unsigned long> m_listProperties;
    std::unordered_map<unsigned long, QByteArray> m_listPropertyValues;
    unsigned long m_activeWindowAtom = 0;
    // The active window as read after the last announced change; none until read, and again after a change.
    std::optional<unsigned long> m_activeWindow;
    // Windows seen with override-redirect set.
    std::unordered_set<unsigned long> m_unmanaged;
    // The listed windows watched (with their frames).
    std::unordered_set<unsigned long> m_watched;
    // The list or a watched window's parent changed since the last look at them.
    bool m_listedWindowsChanged = true;
    std::uint64_t m_eventsRead = 0;
};

} // namespace sorvel

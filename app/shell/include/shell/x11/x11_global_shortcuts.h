#pragma once

#include "shell/global_shortcut.h"

#include "foundation/scheduler.h"

#include <QHash>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace x11support {
class DisplayConnection;
}

namespace sorvel::shell {

// Global shortcuts as passive key grabs on the root window, on a connection of their own. The combination is read
// from the user defaults when a handler is registered and again whenever that entry changes. A combination another
// program already grabbed is left to it.
class X11GlobalShortcuts final : public GlobalShortcutRegistering {
public:
    X11GlobalShortcuts(UserDefaults &defaults, foundation::Scheduler &scheduler);
    ~X11GlobalShortcuts() override;

    foundation::ObservationToken onKeyUp(const QString &name, std::function<void()> handler) override;

    // The X key code and modifier mask of a recorded combination; none for an empty or unreadable one, and for
    // one without a modifier (a bare key would be taken from every other program).
    struct Grab {
        unsigned int keycode = 0;
        unsigned int modifiers = 0;
        friend bool operator==(const Grab &, const Grab &) = default;
    };
    std::optional<Grab> grabFor(const QString &shortcutText) const;
    bool isGrabbed(const QString &name) const;

private:
    struct Entry {
        std::function<void()> handler;
        std::optional<Grab> grab;
    };
    void apply(const QString &name);
    void release(const Grab &grab);
    bool take(const Grab &grab);
    void processEvents();

    UserDefaults &m_defaults;
    foundation::Scheduler &m_scheduler;
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<QString, Entry> m_entries;
    // Key codes whose press matched a shortcut, until their release.
    QHash<unsigned int, QString> m_pressed;
    foundation::ObservationToken m_defaultsObservation;
    std::vector<foundation::ScheduledTask> m_pending;
};

} // namespace sorvel::shell

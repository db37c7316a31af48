#pragma once

#include "runtime/application_info.h"

#include "foundation/observation.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel::runtime {

// The desktop's view of running applications: what runs now, what is in front, where an application's desktop
// entry lives, and the launches, terminations and activations as they happen. Observers are told on the GUI
// thread, synchronously, from inside the desktop's own event handling; whoever runs callers' code from there must
// move it to a later turn first.
class Workspace {
public:
    enum class Event {
        didLaunchApplication,
        didTerminateApplication,
        didActivateApplication,
    };
    using Observer = std::function<void(const ApplicationInfo &)>;

    Workspace();
    virtual ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // In the desktop's order; nothing is filtered out.
    virtual QList<ApplicationInfo> runningApplications() const = 0;
    virtual std::optional<ApplicationInfo> frontmostApplication() const = 0;
    // The desktop entry file of the application with this id; none when no entry is known.
    virtual std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const = 0;
    // The running application that owns a client window, by window number; none for a window the desktop has not
    // listed. A window names its application more exactly than its process does: one process may show the windows
    // of several applications, and some clients never say which process they are.
    virtual std::optional<ApplicationInfo> applicationOfWindow(quint64 window) const {
        Q_UNUSED(window);
        return std::nullopt;
    }
    // Reads again what a listed window names its application with, as its client has it now: some clients set
    // their class only after the window is mapped, or change it later, and nothing else tells. True when it names
    // itself otherwise than when it was described: it is described anew, and the answers above and the observers
    // follow at once. It waits for the desktop's answer: made for the one window a press lands on, not for every
    // window.
    virtual bool refreshApplicationOfWindow(quint64 window) {
        Q_UNUSED(window);
        return false;
    }

    foundation::ObservationToken observe(Event event, Observer observer);

protected:
    void deliver(Event event, const ApplicationInfo &application);
    bool isObserved(Event event) const;
    // Told when the first observer of `event` comes and when the last one goes, so that a desktop follows only what
    // somebody listens to. Not called once the workspace is being destroyed.
    virtual void observersChanged(Event event, bool observed) {
        Q_UNUSED(event);
        Q_UNUSED(observed);
    }

private:
    foundation::ObserverList<ApplicationInfo> m_launched;
    foundation::ObserverList<ApplicationInfo> m_terminated;
    foundation::ObserverList<ApplicationInfo> m_activated;
    foundation::ObserverList<ApplicationInfo> &listFor(Event event);
    const foundation::ObserverList<ApplicationInfo> &listFor(Event event) const;
    // Lets a token that outlives the workspace end its observation without reaching it.
    std::shared_ptr<Workspace *> m_self;
};

} // namespace sorvel::runtime

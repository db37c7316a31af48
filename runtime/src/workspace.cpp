/*
 * Keeps a separate observer list for each application event and calls observersChanged when a list
 * gains its first observer or loses its last. With two launch observers, the first to join reports
 * true and the last to leave reports false, with nothing reported in between. An application given
 * to deliver reaches only the list of its event.
 */
#include "runtime/workspace.h"

namespace sorvel::runtime {

Workspace::Workspace() : m_self(std::make_shared<Workspace *>(this)) {}

Workspace::~Workspace() = default;

foundation::ObserverList<ApplicationInfo> &Workspace::listFor(Event event) {
    return const_cast<foundation::ObserverList<ApplicationInfo> &>(std::as_const(*this).listFor(event));
}

const foundation::ObserverList<ApplicationInfo> &Workspace::listFor(Event event) const {
    switch (event) {
    case Event::didLaunchApplication:
        return m_launched;
    case Event::didTerminateApplication:
        return m_terminated;
    case Event::didActivateApplication:
        break;
    }
    return m_activated;
}

bool Workspace::isObserved(Event event) const {
    return !listFor(event).isEmpty();
}

foundation::ObservationToken Workspace::observe(Event event, Observer observer) {
    // Asked before the observer is added; afterwards the list would no longer look empty.
    const bool first = !isObserved(event);
    auto observation = std::make_shared<foundation::ObservationToken>(listFor(event).observe(std::move(observer)));
    if (first) {
        observersChanged(event, true);
    }
    // A token may outlive the workspace, so it reaches it through m_self, which expires with it.
    std::weak_ptr<Workspace *> self = m_self;
    return foundation::ObservationToken([observation, self, event] {
        observation->cancel();
        if (const auto alive = self.lock(); alive && !(*alive)->isObserved(event)) {
            (*alive)->observersChanged(event, false);
        }
    });
}

void Workspace::deliver(Event event, const ApplicationInfo &application) {
    listFor(event).notify(application);
}

} // namespace sorvel::runtime

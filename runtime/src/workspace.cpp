#include "runtime/workspace.h"

namespace sorvel::runtime {

foundation::ObserverList<ApplicationInfo> &Workspace::listFor(Event event) {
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

foundation::ObservationToken Workspace::observe(Event event, Observer observer) {
    return listFor(event).observe(std::move(observer));
}

void Workspace::deliver(Event event, const ApplicationInfo &application) {
    listFor(event).notify(application);
}

} // namespace sorvel::runtime

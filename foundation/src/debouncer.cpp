#include "foundation/debouncer.h"

namespace foundation {

Debouncer::Debouncer(Scheduler &scheduler, Duration delay, std::function<void()> action)
    : m_scheduler(scheduler), m_delay(delay), m_action(std::move(action)) {}

void Debouncer::trigger() {
    m_pending = m_scheduler.schedule(m_delay, [this] { m_action(); });
}

bool Debouncer::flush() {
    if (!m_pending.isPending()) {
        return false;
    }
    m_pending.cancel();
    m_action();
    return true;
}

} // namespace foundation

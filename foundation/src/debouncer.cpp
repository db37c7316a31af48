/*
 * Runs the action once triggers have paused for m_delay, each trigger replacing the pending task,
 * while m_maxWait, if set, caps how long a burst can put it off.
 */
#include "foundation/debouncer.h"

#include <algorithm>

namespace foundation {

Debouncer::Debouncer(Scheduler &scheduler, Duration delay, std::function<void()> action,
                     std::optional<Duration> maxWait)
    : m_scheduler(scheduler), m_delay(delay), m_action(std::move(action)), m_maxWait(maxWait) {}

void Debouncer::trigger() {
    const auto now = m_scheduler.now();
    if (!m_pending.isPending()) {
        m_burstStart = now;
    }
    Duration wait = m_delay;
    if (m_maxWait && m_burstStart) {
        // With a delay of 100 ms and a maximum wait of 250 ms, a trigger 200 ms into the burst
        // waits 50 ms.
        const Duration left = *m_burstStart + *m_maxWait - now;
        wait = std::clamp(left, Duration::zero(), m_delay);
    }
    m_pending = m_scheduler.schedule(wait, [this] { run(); });
}

bool Debouncer::flush() {
    if (!m_pending.isPending()) {
        return false;
    }
    m_pending.cancel();
    run();
    return true;
}

void Debouncer::run() {
    m_burstStart.reset();
    m_action();
}

} // namespace foundation

#include "foundation/bounded_wait.h"

namespace foundation {

BoundedWait::BoundedWait(Scheduler &scheduler, Duration limit, std::function<void()> timedOut)
    : m_timedOut(std::move(timedOut)) {
    m_deadline = scheduler.schedule(limit, [this] {
        m_waiting = false;
        // Last: the handler may start another wait that replaces this one.
        if (m_timedOut) {
            auto handler = std::move(m_timedOut);
            handler();
        }
    });
}

bool BoundedWait::finish() {
    if (!m_waiting) {
        return false;
    }
    m_waiting = false;
    m_deadline.cancel();
    return true;
}

void BoundedWait::cancel() {
    m_waiting = false;
    m_deadline.cancel();
}

} // namespace foundation

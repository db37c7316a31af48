#include "foundation/coalescer.h"

namespace foundation {

Coalescer::Coalescer(Scheduler &scheduler, std::function<void()> deliver)
    : m_scheduler(scheduler), m_deliver(std::move(deliver)) {}

void Coalescer::request() {
    if (m_pending.isPending()) {
        return;
    }
    m_pending = m_scheduler.postAtEndOfTurn([this] { m_deliver(); });
}

} // namespace foundation

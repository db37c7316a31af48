/*
 * Folds requests made while a delivery is pending into that one delivery; a request made from
 * within m_deliver posts a new one, as the running task already counts as finished.
 */
#include "foundation/coalescer.h"

namespace foundation {

Coalescer::Coalescer(Scheduler &scheduler, std::function<void()> deliver, Delivery delivery)
    : m_scheduler(scheduler), m_deliver(std::move(deliver)), m_delivery(delivery) {}

void Coalescer::request() {
    if (m_pending.isPending()) {
        return;
    }
    auto deliver = [this] { m_deliver(); };
    m_pending = m_delivery == Delivery::lastInTurn ? m_scheduler.postLastInTurn(std::move(deliver))
                                                   : m_scheduler.postAtEndOfTurn(std::move(deliver));
}

} // namespace foundation

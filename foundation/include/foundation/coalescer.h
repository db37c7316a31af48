#pragma once

#include "foundation/scheduler.h"

namespace foundation {

// Coalesces many requests within one turn of the event loop into a single delivery once the turn is over. The
// delivery takes no turn of its own: a request made on every input event would otherwise wake the loop once more
// for each.
class Coalescer {
public:
    enum class Delivery {
        // With the turn's other end-of-turn tasks, in the order asked for.
        atEndOfTurn,
        // After every other end-of-turn task of the turn: for what only shows the turn's outcome and must not hold
        // up the work the turn started.
        lastInTurn,
    };

    Coalescer(Scheduler &scheduler, std::function<void()> deliver, Delivery delivery = Delivery::atEndOfTurn);
    Coalescer(const Coalescer &) = delete;
    Coalescer &operator=(const Coalescer &) = delete;

    void request();
    bool isPending() const { return m_pending.isPending(); }

private:
    Scheduler &m_scheduler;
    std::function<void()> m_deliver;
    Delivery m_delivery;
    ScheduledTask m_pending;
};

} // namespace foundation

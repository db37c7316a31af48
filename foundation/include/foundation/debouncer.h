#pragma once

#include "foundation/scheduler.h"

namespace foundation {

// Runs an action once calls have stopped for `delay`: every trigger() pushes the run back. flush() runs a
// pending action at once (used when the program quits or the owner is destroyed, so no change is dropped);
// cancel() drops it.
class Debouncer {
public:
    Debouncer(Scheduler &scheduler, Duration delay, std::function<void()> action);
    ~Debouncer() = default;
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    void trigger();
    bool isPending() const { return m_pending.isPending(); }
    // Runs the pending action now; returns whether one was pending.
    bool flush();
    void cancel() { m_pending.cancel(); }
    Duration delay() const { return m_delay; }

private:
    Scheduler &m_scheduler;
    Duration m_delay;
    std::function<void()> m_action;
    ScheduledTask m_pending;
};

} // namespace foundation

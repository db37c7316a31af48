#pragma once

#include "foundation/scheduler.h"

#include <optional>

namespace foundation {

// Runs an action once calls have stopped for `delay`: every trigger() pushes the run back. With a `maxWait`, the
// run is never pushed back further than `maxWait` after the first trigger of a burst, so a steady stream of
// triggers still runs the action regularly. flush() runs a pending action at once (used when the program quits or
// the owner is destroyed, so no change is dropped); cancel() drops it.
class Debouncer {
public:
    Debouncer(Scheduler &scheduler, Duration delay, std::function<void()> action,
              std::optional<Duration> maxWait = std::nullopt);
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
    void run();

    Scheduler &m_scheduler;
    Duration m_delay;
    std::function<void()> m_action;
    std::optional<Duration> m_maxWait;
    // When the first trigger of the pending burst came.
    std::optional<MonotonicTime> m_burstStart;
    ScheduledTask m_pending;
};

} // namespace foundation

#pragma once

#include "foundation/scheduler.h"

#include <functional>

namespace foundation {

// A wait on another program that may answer late or never. It ends exactly once: with the answer, at its deadline,
// or when cancelled; an answer that comes after the end is refused, so nothing acts on it. Lives on the thread of
// its scheduler.
class BoundedWait {
public:
    // Starts waiting; `timedOut` runs if the limit passes first.
    BoundedWait(Scheduler &scheduler, Duration limit, std::function<void()> timedOut);

    BoundedWait(const BoundedWait &) = delete;
    BoundedWait &operator=(const BoundedWait &) = delete;

    bool isWaiting() const { return m_waiting; }
    // The answer arrived: true when it is still awaited (and ends the wait), false when it comes too late.
    bool finish();
    // Ends the wait at once; a later answer is refused and the deadline does not fire.
    void cancel();

private:
    bool m_waiting = true;
    std::function<void()> m_timedOut;
    ScheduledTask m_deadline;
};

} // namespace foundation

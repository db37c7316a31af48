/*
 * Keeps tasks ordered by due time, then by order of scheduling, and runs them only when runPending
 * or advance is called, moving its own clock instead of waiting. The clock is set to a task's due
 * time before the task runs, so delays it asks for count from there.
 */
#include "foundation/manual_scheduler.h"

#include <optional>

namespace foundation {

ManualScheduler::ManualScheduler(MonotonicTime start) : m_now(start) {}

ScheduledTask ManualScheduler::schedule(Duration delay, Task task) {
    auto state = std::make_shared<detail::TaskState>();
    state->task = std::move(task);
    m_queue.emplace(Key{m_now + std::max(delay, Duration::zero()), m_sequence++}, state);
    return ScheduledTask(state);
}

void ManualScheduler::dropCancelled() {
    std::erase_if(m_queue, [](const auto &entry) { return entry.second->cancelled || entry.second->finished; });
}

int ManualScheduler::runDueAt(MonotonicTime until) {
    int ran = 0;
    while (true) {
        dropCancelled();
        if (m_queue.empty() || std::get<0>(m_queue.begin()->first) > until) {
            return ran;
        }
        // Taken out of the queue before it runs, because the task may schedule others and so
        // change m_queue.
        auto node = m_queue.extract(m_queue.begin());
        m_now = std::max(m_now, std::get<0>(node.key()));
        if (node.mapped()->run()) {
            ++ran;
        }
    }
}

int ManualScheduler::runPending() { return runDueAt(m_now); }

// A task that reschedules itself every 10 ms, first due in 10 ms, runs three times in advance(30
// ms): the target time itself is included.
int ManualScheduler::advance(Duration duration) {
    const auto target = m_now + duration;
    const int ran = runDueAt(target);
    m_now = target;
    return ran;
}

int ManualScheduler::pendingCount() const {
    int count = 0;
    for (const auto &entry : m_queue) {
        if (!entry.second->cancelled && !entry.second->finished) {
            ++count;
        }
    }
    return count;
}

std::optional<Duration> ManualScheduler::nextDelay() const {
    for (const auto &entry : m_queue) {
        if (!entry.second->cancelled && !entry.second->finished) {
            return std::get<0>(entry.first) - m_now;
        }
    }
    return std::nullopt;
}

} // namespace foundation

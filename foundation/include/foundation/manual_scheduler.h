#pragma once

#include "foundation/scheduler.h"

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

namespace foundation {

// A scheduler driven by tests: time stands still until advance() moves it, and tasks run only inside
// runPending() / advance(), in the order of their due time and then of scheduling.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(MonotonicTime start = MonotonicTime{} + std::chrono::hours(1));

    MonotonicTime now() const override { return m_now; }
    ScheduledTask schedule(Duration delay, Task task) override;

    // Runs every task that is due now, including tasks those tasks schedule for now. Returns how many ran.
    int runPending();
    // Moves time forward step by step to each due task within `duration`, running it at its due time.
    int advance(Duration duration);
    // Number of tasks that wait, cancelled ones excluded.
    int pendingCount() const;
    // Delay until the next waiting task, if any.
    std::optional<Duration> nextDelay() const;

private:
    using Key = std::tuple<MonotonicTime, std::uint64_t>;
    void dropCancelled();
    int runDueAt(MonotonicTime until);

    MonotonicTime m_now;
    std::uint64_t m_sequence = 0;
    std::map<Key, std::shared_ptr<detail::TaskState>> m_queue;
};

} // namespace foundation

#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace foundation {

using Duration = std::chrono::nanoseconds;
// Monotonic time as seen by a scheduler: the live one reads the steady clock, the manual one is driven by tests.
using MonotonicTime = std::chrono::steady_clock::time_point;

namespace detail {
struct TaskState;
}

// Handle of a task handed to a Scheduler. Move-only; the task is cancelled when the handle is destroyed or
// cancel() is called, unless it was detached. A default-constructed handle holds nothing.
class ScheduledTask {
public:
    ScheduledTask() = default;
    explicit ScheduledTask(std::shared_ptr<detail::TaskState> state);
    ScheduledTask(ScheduledTask &&other) noexcept = default;
    ScheduledTask &operator=(ScheduledTask &&other) noexcept;
    ScheduledTask(const ScheduledTask &) = delete;
    ScheduledTask &operator=(const ScheduledTask &) = delete;
    ~ScheduledTask();

    void cancel();
    // Lets the task run even though this handle goes away.
    void detach();
    // True while the task waits to run: neither run nor cancelled.
    bool isPending() const;

private:
    std::shared_ptr<detail::TaskState> m_state;
};

// The one seam for everything that depends on time: tasks on the GUI thread, delays, debounces, time-outs,
// retries and coalesced notifications. Every task runs on the thread that owns the scheduler (the GUI thread for
// the live one), never inside the call that scheduled it.
class Scheduler {
public:
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    virtual MonotonicTime now() const = 0;

    // Runs the task once `delay` has passed (zero: on the next turn of the event loop).
    [[nodiscard]] virtual ScheduledTask schedule(Duration delay, Task task) = 0;

    // Runs the task on the next turn of the event loop.
    [[nodiscard]] ScheduledTask post(Task task) { return schedule(Duration::zero(), std::move(task)); }

    // Runs the task once the current turn of the event loop is over, before the loop waits for anything new. A post
    // writes to the loop's wake-up descriptor and costs a turn of its own; this need not. By default, a post.
    [[nodiscard]] virtual ScheduledTask postAtEndOfTurn(Task task) { return post(std::move(task)); }

    // Runs the task once the current turn of the event loop is over, after every end-of-turn task, those they ask
    // for included: for work that must not hold up what the turn started (a stroke's overlay cleared after the
    // gesture's key has gone out). By default, an end-of-turn task.
    [[nodiscard]] virtual ScheduledTask postLastInTurn(Task task) { return postAtEndOfTurn(std::move(task)); }
};

namespace detail {
struct TaskState {
    TaskState() = default;
    TaskState(const TaskState &) = delete;
    TaskState &operator=(const TaskState &) = delete;
    virtual ~TaskState() = default;

    std::function<void()> task;
    bool cancelled = false;
    bool finished = false;

    // Runs the task unless it was cancelled; returns whether it ran.
    bool run();
    // Called once, when the task is cancelled before it ran: a scheduler stops what would have run it.
    virtual void stop() {}
};
} // namespace detail

} // namespace foundation

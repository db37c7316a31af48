#include "foundation/scheduler.h"

namespace foundation {

ScheduledTask::ScheduledTask(std::shared_ptr<detail::TaskState> state) : m_state(std::move(state)) {}

ScheduledTask &ScheduledTask::operator=(ScheduledTask &&other) noexcept {
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

ScheduledTask::~ScheduledTask() { cancel(); }

void ScheduledTask::cancel() {
    if (m_state && !m_state->finished && !m_state->cancelled) {
        m_state->cancelled = true;
        // Release what the task captured now rather than when the timer fires.
        m_state->task = nullptr;
        m_state->stop();
    }
    m_state.reset();
}

void ScheduledTask::detach() { m_state.reset(); }

bool ScheduledTask::isPending() const { return m_state && !m_state->cancelled && !m_state->finished; }

bool detail::TaskState::run() {
    if (cancelled || finished) {
        return false;
    }
    finished = true;
    // Move the task out first: it may destroy the object that owns this state's handle.
    auto body = std::move(task);
    task = nullptr;
    if (body) {
        body();
    }
    return true;
}

} // namespace foundation

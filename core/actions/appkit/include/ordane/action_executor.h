#pragma once

#include "ordane/action.h"
#include "ordane/action_executor_config.h"
#include "ordane/action_executor_dependencies.h"
#include "ordane/action_result.h"

#include "foundation/scheduler.h"

#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>

namespace ordane {

namespace detail {
struct ExecutorState;
}

// Runs actions on the desktop, one at a time in the order they were handed over: each is planned into steps
// (ActionPreflight), the steps run until one succeeds, and the outcome, with one attempt per step that ran, goes
// to the completion. It never throws and never blocks the GUI thread: every service answers asynchronously and
// the work starts once the current turn of the scheduler's loop is over, never inside execute(). Lives on the GUI
// thread.
class ActionExecutor {
public:
    using Completion = std::function<void(const ActionOutcome &)>;

    ActionExecutor(ActionExecutorConfig configuration, ActionExecutorDependencies dependencies,
                   foundation::Scheduler &scheduler);
    ~ActionExecutor();
    ActionExecutor(const ActionExecutor &) = delete;
    ActionExecutor &operator=(const ActionExecutor &) = delete;

    // Queues the action. The completion runs on the GUI thread once the action ran; it is dropped when the
    // executor goes away first.
    void execute(const Action &action, Completion completion = {});

    const ActionExecutorConfig &configuration() const;

    // Bridge error numbers that mean automation was refused: the target may not be driven (-1743) or is not
    // running (-600).
    static const QSet<std::int64_t> &automationDeniedErrorNumbers();

private:
    std::shared_ptr<detail::ExecutorState> m_state;
};

} // namespace ordane

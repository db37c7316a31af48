/*
 * Lets one copy run as the unique one: enforce tries the instance lock and then either observes
 * activation requests or, when another copy holds the lock, posts such a request to it. Requests
 * travel from the observer through the scheduler to the stored handler. A duplicate learns through
 * whenNotificationPosted how its post ended.
 */
#include "runtime/application_single_instance_enforcer.h"

#include "gui_thread.h"

namespace sorvel::runtime {

ApplicationSingleInstanceEnforcer::ApplicationSingleInstanceEnforcer(QString object, QString notificationName,
                                                                     ApplicationSingleInstanceDependencies dependencies,
                                                                     foundation::Scheduler &scheduler)
    : m_object(std::move(object)), m_notificationName(std::move(notificationName)),
      m_dependencies(std::move(dependencies)), m_scheduler(scheduler) {}

// The flag is cleared first, so a post still under way no longer reaches finishPost on a destroyed
// object.
ApplicationSingleInstanceEnforcer::~ApplicationSingleInstanceEnforcer() {
    detail::assertOnGuiThread();
    *m_alive = false;
    stop();
}

ApplicationSingleInstanceEnforcer::Result
ApplicationSingleInstanceEnforcer::enforce(std::function<void()> onActivateExistingInstance) {
    detail::assertOnGuiThread();
    const auto lock = m_dependencies.instanceLock->tryAcquire();
    switch (lock.outcome) {
    case InstanceLocking::Outcome::unavailable:
        m_problem = lock.problem;
        return Result::unavailable;
    case InstanceLocking::Outcome::heldByAnotherInstance: {
        std::weak_ptr<bool> alive = m_alive;
        m_dependencies.notificationCenter->post(m_notificationName, m_object, [this, alive](bool delivered) {
            if (alive.lock() && *alive.lock()) {
                finishPost(delivered);
            }
        });
        return Result::duplicate;
    }
    case InstanceLocking::Outcome::acquired:
        break;
    }

    // Stored only by the copy that got the lock; a duplicate's handler is dropped and never runs.
    m_handler = std::move(onActivateExistingInstance);
    m_activationObserver = m_dependencies.notificationCenter->addObserver(m_notificationName, m_object, [this] {
        // The handler never runs inside the channel's own event handling.
        std::erase_if(m_queuedHandlers, [](const auto &task) { return !task.isPending(); });
        // The task looks at m_handler when it runs, not when it is queued, so a stop in between
        // silences it.
        m_queuedHandlers.push_back(m_scheduler.post([this] {
            if (m_handler) {
                // The copy keeps the function alive if the handler calls stop, which clears
                // m_handler.
                const auto handler = m_handler;
                handler();
            }
        }));
    });
    if (!m_activationObserver.isActive()) {
        // This copy still is the one that runs; later copies just cannot bring it forward.
        m_problem = m_dependencies.notificationCenter->problem();
    }
    return Result::unique;
}

// May be called before or after the post ends: an early completion waits for finishPost, a late
// one is served from the stored result.
void ApplicationSingleInstanceEnforcer::whenNotificationPosted(std::function<void(bool)> completion) {
    m_postCompletion = std::move(completion);
    if (m_postDelivered) {
        finishPost(*m_postDelivered);
    }
}

// The result is stored before the completion is looked for, so one that is set later still finds
// it.
void ApplicationSingleInstanceEnforcer::finishPost(bool delivered) {
    m_postDelivered = delivered;
    if (!delivered) {
        m_problem = m_dependencies.notificationCenter->problem();
        if (m_problem.isEmpty()) {
            m_problem = QStringLiteral("the running copy could not be reached");
        }
    }
    if (!m_postCompletion) {
        return;
    }
    // A moved-from function has no specified state, so the member is also set to null; that way
    // one completion reports once.
    auto completion = std::move(m_postCompletion);
    m_postCompletion = nullptr;
    m_postReport = m_scheduler.post([completion, delivered] { completion(delivered); });
}

// The instance lock is not released here, so further copies still find it held.
void ApplicationSingleInstanceEnforcer::stop() {
    m_activationObserver.cancel();
    m_queuedHandlers.clear();
    m_handler = nullptr;
}

} // namespace sorvel::runtime

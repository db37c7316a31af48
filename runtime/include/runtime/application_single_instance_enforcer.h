#pragma once

#include "runtime/single_instance_services.h"

#include "foundation/observation.h"
#include "foundation/scheduler.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace sorvel::runtime {

// Keeps the program to one running copy per user. Decided first in main(), before anything else exists:
//
//     foundation::QtScheduler scheduler;
//     ApplicationSingleInstanceEnforcer enforcer(bundleIdentifier, activateExistingInstanceName,
//                                                liveSingleInstanceDependencies(bundleIdentifier, scheduler),
//                                                scheduler);
//     switch (enforcer.enforce([&] { showMainWindow(); })) {
//     case ApplicationSingleInstanceEnforcer::Result::duplicate:
//         // Not delivered: problem() says why; say it and end with a failure, never silently.
//         enforcer.whenNotificationPosted([](bool delivered) { QCoreApplication::exit(delivered ? 0 : 4); });
//         return application.exec();
//     case ApplicationSingleInstanceEnforcer::Result::unavailable: // problem() says why; the copy must not run
//         return 3;
//     case ApplicationSingleInstanceEnforcer::Result::unique:
//         break;
//     }
//
// Of two copies started at the same moment exactly one is `unique`: the decision is a lock, not a look at what
// runs. GUI thread only.
class ApplicationSingleInstanceEnforcer {
public:
    enum class Result {
        unique,
        duplicate,
        // The per-user lock could not be used safely; nothing was posted or observed.
        unavailable,
    };

    ApplicationSingleInstanceEnforcer(QString object, QString notificationName,
                                      ApplicationSingleInstanceDependencies dependencies,
                                      foundation::Scheduler &scheduler);
    ~ApplicationSingleInstanceEnforcer();
    ApplicationSingleInstanceEnforcer(const ApplicationSingleInstanceEnforcer &) = delete;
    ApplicationSingleInstanceEnforcer &operator=(const ApplicationSingleInstanceEnforcer &) = delete;

    // Called once at start-up. A duplicate posts the notification to the running copy and should quit once
    // whenNotificationPosted() reports; a unique copy runs `onActivateExistingInstance` on a later turn each
    // time a later copy posts.
    Result enforce(std::function<void()> onActivateExistingInstance);
    // For a duplicate: runs `completion` (on a later turn) once the notification arrived or could not be sent; when
    // it could not, problem() says why.
    void whenNotificationPosted(std::function<void(bool delivered)> completion);
    // Ends the observation, if any. A second call does nothing.
    void stop();
    bool isObserving() const { return m_activationObserver.isActive(); }
    // Why the lock or the channel could not be used, if so.
    QString problem() const { return m_problem; }

private:
    void finishPost(bool delivered);

    QString m_object;
    QString m_notificationName;
    ApplicationSingleInstanceDependencies m_dependencies;
    foundation::Scheduler &m_scheduler;
    foundation::ObservationToken m_activationObserver;
    std::vector<foundation::ScheduledTask> m_queuedHandlers;
    std::function<void()> m_handler;
    std::optional<bool> m_postDelivered;
    std::function<void(bool)> m_postCompletion;
    foundation::ScheduledTask m_postReport;
    QString m_problem;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The live lock and channel: a lock file and an owner-only local socket in the user's runtime folder.
ApplicationSingleInstanceDependencies
liveSingleInstanceDependencies(const QString &object, foundation::Scheduler &scheduler,
                               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace sorvel::runtime

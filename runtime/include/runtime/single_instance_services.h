#pragma once

#include "foundation/observation.h"

#include <QString>

#include <functional>
#include <memory>

namespace sorvel::runtime {

// A notification centre that reaches the other copies of the program run by the same user.
class SingleInstanceNotificationCentering {
public:
    using Handler = std::function<void()>;
    using PostCompletion = std::function<void(bool delivered)>;

    virtual ~SingleInstanceNotificationCentering() = default;

    // Sends `name` with `object` to the running copy. `completion` runs on a later turn with whether it arrived.
    virtual void post(const QString &name, const QString &object, PostCompletion completion) = 0;
    // Starts hearing `name` with `object` from later copies. The handler may run inside the centre's own event
    // handling. An inactive token means nothing could be set up; problem() tells why.
    [[nodiscard]] virtual foundation::ObservationToken addObserver(const QString &name, const QString &object,
                                                                   Handler handler) = 0;
    virtual QString problem() const = 0;
};

// Decides which copy is the one that runs: the first to take the lock keeps it until the process ends.
class InstanceLocking {
public:
    enum class Outcome {
        acquired,
        heldByAnotherInstance,
        // The lock cannot be used safely (a file or folder of another user, a symbolic link, no folder at all).
        unavailable,
    };
    struct Result {
        Outcome outcome = Outcome::unavailable;
        QString problem;
    };

    virtual ~InstanceLocking() = default;
    virtual Result tryAcquire() = 0;
};

struct ApplicationSingleInstanceDependencies {
    std::shared_ptr<InstanceLocking> instanceLock;
    std::shared_ptr<SingleInstanceNotificationCentering> notificationCenter;
};

} // namespace sorvel::runtime

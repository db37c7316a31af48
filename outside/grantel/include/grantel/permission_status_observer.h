#pragma once

#include "grantel/permission_checking.h"

#include "foundation/observation.h"
#include "foundation/scheduler.h"

#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace grantel {

struct PermissionObservationConfiguration {
    static constexpr foundation::Duration minimumInterval = std::chrono::milliseconds(250);

    // Polling faster than a quarter second buys nothing and costs round trips to the display.
    explicit PermissionObservationConfiguration(foundation::Duration interval)
        : pollingInterval(interval < minimumInterval ? minimumInterval : interval) {}

    foundation::Duration pollingInterval;
};

// Polls the statuses of some permissions and reports each one when it is first read and whenever it changes.
class PermissionStatusObserver {
public:
    struct Change {
        PermissionType type;
        PermissionStatusResult result;
    };
    using OptionsProvider = std::function<PermissionRequestOptions(const PermissionType &)>;

    // Reports on the scheduler's thread until the token ends the observation.
    static foundation::ObservationToken observe(std::shared_ptr<PermissionChecking> checker,
                                                QList<PermissionType> types,
                                                PermissionObservationConfiguration configuration,
                                                OptionsProvider statusOptionsProvider, foundation::Scheduler &scheduler,
                                                std::function<void(const Change &)> onChange);
};

} // namespace grantel

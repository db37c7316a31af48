/*
 * Polls a checker for a list of permission types and passes an answer on when it differs from the
 * last one kept for that type. Each poll asks for the whole list and then schedules the next poll,
 * so the loop carries itself. Answers and scheduled tasks refer to the poller weakly, while the
 * closure in the returned token owns it.
 */
#include "grantel/permission_status_observer.h"

#include <QHash>

#include <optional>

namespace grantel {

namespace {

struct Poller : std::enable_shared_from_this<Poller> {
    std::shared_ptr<PermissionChecking> checker;
    QList<PermissionType> types;
    foundation::Duration interval;
    PermissionStatusObserver::OptionsProvider optionsProvider;
    foundation::Scheduler *scheduler = nullptr;
    std::function<void(const PermissionStatusObserver::Change &)> onChange;
    QHash<PermissionType, std::optional<PermissionStatusResult>> last;
    foundation::ScheduledTask next;
    bool stopped = false;

    void poll() {
        std::weak_ptr<Poller> weak = weak_from_this();
        for (const auto &type : types) {
            const auto options = optionsProvider ? optionsProvider(type) : type.defaultRequestOptions();
            checker->status(type, options, [weak, type](const PermissionStatusResult &result) {
                auto self = weak.lock();
                if (!self || self->stopped) {
                    return;
                }
                // A type not yet in the hash gets an empty optional here, so its first answer is
                // reported whatever it is: denied, denied, granted makes two reports.
                auto &previous = self->last[type];
                if (!previous || !(*previous == result)) {
                    previous = result;
                    self->onChange({type, result});
                }
            });
        }
        // A checker may answer inside status(), and onChange may then end the observation during
        // the loop above; the flag keeps a new poll from being scheduled after that.
        if (!stopped) {
            next = scheduler->schedule(interval, [weak] {
                if (auto self = weak.lock()) {
                    self->poll();
                }
            });
        }
    }
};

} // namespace

foundation::ObservationToken PermissionStatusObserver::observe(std::shared_ptr<PermissionChecking> checker,
                                                               QList<PermissionType> types,
                                                               PermissionObservationConfiguration configuration,
                                                               OptionsProvider statusOptionsProvider,
                                                               foundation::Scheduler &scheduler,
                                                               std::function<void(const Change &)> onChange) {
    auto poller = std::make_shared<Poller>();
    poller->checker = std::move(checker);
    poller->types = std::move(types);
    poller->interval = configuration.pollingInterval;
    poller->optionsProvider = std::move(statusOptionsProvider);
    // Kept as a plain pointer, so the scheduler has to outlive the observation.
    poller->scheduler = &scheduler;
    poller->onChange = std::move(onChange);
    // The first reading comes on the next turn, never inside this call.
    poller->next = scheduler.post([weak = std::weak_ptr<Poller>(poller)] {
        if (auto self = weak.lock()) {
            self->poll();
        }
    });
    return foundation::ObservationToken([poller] {
        // The flag drops answers still on their way, which cancelling the waiting poll would not
        // stop.
        poller->stopped = true;
        poller->next.cancel();
    });
}

} // namespace grantel

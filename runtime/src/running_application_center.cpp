/*
 * Turns workspace events about applications into plain callbacks, event streams and one-shot waits
 * for a bundle identifier. Callbacks are posted through the scheduler and carry no application
 * data, so a handler that needs details has to ask for them. A wait joins a stream and an optional
 * timeout in one shared state; whichever of match, timeout or cancel comes first runs the
 * completion, and the later ones find it gone. The returned ApplicationWait owns that state, so
 * the caller must keep it for as long as the answer is wanted.
 */
#include "runtime/running_application_center.h"

#include "gui_thread.h"

namespace sorvel::runtime {

struct ApplicationWait::State {
    std::unique_ptr<ApplicationEventStream> stream;
    foundation::ScheduledTask timeout;
    Completion completion;

    void finish(const std::optional<ApplicationInfo> &result) {
        // The completion doubles as the waiting flag: once it is empty the wait is over, so a
        // timeout after a match does nothing.
        if (!completion) {
            return;
        }
        // Take everything out first: the completion may destroy the handle, and with it this state.
        auto done = std::move(completion);
        // A moved-from callable need not test as empty, so it is cleared by hand before anything
        // below can lead back into finish.
        completion = nullptr;
        timeout.cancel();
        if (stream) {
            // Ended but not deleted, because a match calls finish from inside this stream's own
            // handler.
            stream->finish();
        }
        done(result);
    }
};

ApplicationWait::ApplicationWait(std::shared_ptr<State> state) : m_state(std::move(state)) {}

ApplicationWait &ApplicationWait::operator=(ApplicationWait &&other) noexcept {
    if (this != &other) {
        // The wait held before is let go without its completion being called; cancel it first if
        // it must be answered.
        m_state = std::move(other.m_state);
    }
    return *this;
}

ApplicationWait::~ApplicationWait() = default;

void ApplicationWait::cancel() {
    // The local copy keeps the state alive if the completion destroys this handle. The completion
    // runs inside this call and gets nullopt, the same answer as after a timeout.
    if (auto state = m_state) {
        state->finish(std::nullopt);
    }
}

bool ApplicationWait::isWaiting() const {
    return m_state && static_cast<bool>(m_state->completion);
}

RunningApplicationCenter::RunningApplicationCenter(Workspace &workspace, foundation::Scheduler &scheduler)
    : m_workspace(workspace), m_scheduler(scheduler) {}

QList<ApplicationInfo> RunningApplicationCenter::listRunningApplications() const {
    detail::assertOnGuiThread();
    return m_workspace.runningApplications();
}

foundation::ObservationToken RunningApplicationCenter::observeLaunch(Handler handler) {
    return observe(Workspace::Event::didLaunchApplication, std::move(handler));
}

foundation::ObservationToken RunningApplicationCenter::observeTermination(Handler handler) {
    return observe(Workspace::Event::didTerminateApplication, std::move(handler));
}

void RunningApplicationCenter::removeObservation(foundation::ObservationToken &token) {
    token.cancel();
}

foundation::ObservationToken RunningApplicationCenter::observe(Workspace::Event event, Handler handler) {
    // Calls still queued when the observation ends are dropped with this state.
    struct Observation {
        Handler handler;
        std::vector<foundation::ScheduledTask> queued;
    };
    auto observation = std::make_shared<Observation>(Observation{std::move(handler), {}});
    auto *scheduler = &m_scheduler;
    auto workspaceToken = std::make_shared<foundation::ObservationToken>(
        m_workspace.observe(event, [observation, scheduler](const auto &) {
            // Tasks that have already run are swept out at each event, so the list does not grow
            // with every event ever seen.
            std::erase_if(observation->queued, [](const auto &task) { return !task.isPending(); });
            std::weak_ptr<Observation> weak = observation;
            observation->queued.push_back(scheduler->post([weak] {
                if (auto alive = weak.lock()) {
                    // Called through a copy, because the handler may end its own observation,
                    // which sets alive->handler to null during the call.
                    const auto handler = alive->handler;
                    handler();
                }
            }));
        }));
    return foundation::ObservationToken([workspaceToken, observation]() mutable {
        // The workspace is cut off first, so that no event can queue a new call once the list is
        // cleared.
        workspaceToken->cancel();
        observation->queued.clear();
        observation->handler = nullptr;
    });
}

std::unique_ptr<ApplicationEventStream> RunningApplicationCenter::notificationStream(Workspace::Event event) {
    detail::assertOnGuiThread();
    return std::make_unique<ApplicationEventStream>(m_workspace, event, m_scheduler);
}

std::unique_ptr<ApplicationEventStream> RunningApplicationCenter::launchEvents() {
    return notificationStream(Workspace::Event::didLaunchApplication);
}

std::unique_ptr<ApplicationEventStream> RunningApplicationCenter::terminationEvents() {
    return notificationStream(Workspace::Event::didTerminateApplication);
}

std::unique_ptr<ApplicationEventStream> RunningApplicationCenter::activationEvents() {
    return notificationStream(Workspace::Event::didActivateApplication);
}

ApplicationWait RunningApplicationCenter::waitForAppLaunch(const QString &bundleIdentifier,
                                                           std::optional<foundation::Duration> timeout,
                                                           ApplicationWait::Completion completion) {
    return waitFor(Workspace::Event::didLaunchApplication, bundleIdentifier, timeout, std::move(completion));
}

ApplicationWait RunningApplicationCenter::waitForAppActivation(const QString &bundleIdentifier,
                                                               std::optional<foundation::Duration> timeout,
                                                               ApplicationWait::Completion completion) {
    return waitFor(Workspace::Event::didActivateApplication, bundleIdentifier, timeout, std::move(completion));
}

ApplicationWait RunningApplicationCenter::waitFor(Workspace::Event event, const QString &bundleIdentifier,
                                                  std::optional<foundation::Duration> timeout,
                                                  ApplicationWait::Completion completion) {
    auto state = std::make_shared<ApplicationWait::State>();
    state->completion = std::move(completion);
    // The stream exists before anything else happens, so every event from this call on counts.
    state->stream = notificationStream(event);
    // The state owns the stream and the stream holds this handler, so a strong capture would form
    // a cycle that keeps both alive.
    std::weak_ptr<ApplicationWait::State> weak = state;
    state->stream->setHandler([weak, bundleIdentifier](const ApplicationInfo &application) {
        // The match is exact, and only events are looked at: an application that was already
        // running does not end the wait.
        if (application.bundleIdentifier != bundleIdentifier) {
            return;
        }
        if (auto alive = weak.lock()) {
            alive->finish(application);
        }
    });
    // Without a timeout the wait lasts until a match, a cancel or the end of the handle.
    if (timeout) {
        state->timeout = m_scheduler.schedule(*timeout, [weak] {
            if (auto alive = weak.lock()) {
                alive->finish(std::nullopt);
            }
        });
    }
    return ApplicationWait(std::move(state));
}

} // namespace sorvel::runtime

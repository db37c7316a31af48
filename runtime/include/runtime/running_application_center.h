#pragma once

#include "runtime/application_event_stream.h"
#include "runtime/application_info.h"
#include "runtime/workspace.h"

#include "foundation/observation.h"
#include "foundation/scheduler.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel::runtime {

// A wait for one application event. Move-only. Destroying it abandons the wait without calling its completion;
// cancel() ends it with none.
class ApplicationWait {
public:
    using Completion = std::function<void(const std::optional<ApplicationInfo> &)>;
    struct State;

    ApplicationWait() = default;
    explicit ApplicationWait(std::shared_ptr<State> state);
    ApplicationWait(ApplicationWait &&) noexcept = default;
    ApplicationWait &operator=(ApplicationWait &&other) noexcept;
    ~ApplicationWait();

    // Ends a wait that is still running: its completion receives none, now.
    void cancel();
    bool isWaiting() const;

private:
    std::shared_ptr<State> m_state;
};

// The one place the rest of the program watches running applications through: listing them, plain observers of
// launches and terminations, streams of launches, terminations and activations, and waits for an application to
// launch or become active. GUI thread only. Callers' code never runs inside the desktop's event handling: handlers
// and stream consumers are called on a later turn of the scheduler.
class RunningApplicationCenter {
public:
    using Handler = std::function<void()>;

    RunningApplicationCenter(Workspace &workspace, foundation::Scheduler &scheduler);

    // Everything the workspace lists, in its order, unfiltered.
    QList<ApplicationInfo> listRunningApplications() const;

    // The handler runs once per launch (termination), on a later turn, until the token is cancelled or destroyed.
    [[nodiscard]] foundation::ObservationToken observeLaunch(Handler handler);
    [[nodiscard]] foundation::ObservationToken observeTermination(Handler handler);
    void removeObservation(foundation::ObservationToken &token);

    // Each call makes a new, independent stream; its observation lives exactly as long as the stream.
    std::unique_ptr<ApplicationEventStream> launchEvents();
    std::unique_ptr<ApplicationEventStream> terminationEvents();
    std::unique_ptr<ApplicationEventStream> activationEvents();

    // Completes with the first launch (activation) from now on of an application whose bundle identifier equals
    // `bundleIdentifier` exactly (letter case and blanks count), or with none once `timeout` has passed. What is
    // already running or active does not count. Without a time-out the wait lasts until a match or cancel().
    [[nodiscard]] ApplicationWait waitForAppLaunch(const QString &bundleIdentifier,
                                                   std::optional<foundation::Duration> timeout,
                                                   ApplicationWait::Completion completion);
    [[nodiscard]] ApplicationWait waitForAppActivation(const QString &bundleIdentifier,
                                                       std::optional<foundation::Duration> timeout,
                                                       ApplicationWait::Completion completion);

private:
    foundation::ObservationToken observe(Workspace::Event event, Handler handler);
    std::unique_ptr<ApplicationEventStream> notificationStream(Workspace::Event event);
    ApplicationWait waitFor(Workspace::Event event, const QString &bundleIdentifier,
                            std::optional<foundation::Duration> timeout, ApplicationWait::Completion completion);

    Workspace &m_workspace;
    foundation::Scheduler &m_scheduler;
};

} // namespace sorvel::runtime

#pragma once

#include "ordane/desktop_services.h"

#include "foundation/scheduler.h"

#include <chrono>

namespace ordane {

// Runs programs with QProcess and an argument list; the GUI thread only waits for the finished signal. Output is
// passed through unread. A program that has not ended when the time-out is up is killed and reported as a failure,
// so one that hangs never holds up the actions queued behind it.
class LiveCommandRunner final : public CommandRunning {
public:
    static constexpr std::chrono::seconds defaultTimeout{5};

    explicit LiveCommandRunner(
        foundation::Scheduler &scheduler,
        foundation::Duration timeout = std::chrono::duration_cast<foundation::Duration>(defaultTimeout));

    void run(const QString &path, const QStringList &arguments,
             std::function<void(std::optional<CommandFailure>)> reply) override;

    // Programs started and not yet ended (a killed one counts until the system has reaped it).
    int runningProcesses() const { return *m_running; }

private:
    foundation::Scheduler &m_scheduler;
    foundation::Duration m_timeout;
    std::shared_ptr<int> m_running = std::make_shared<int>(0);
};

// Nothing to launch: the desktop bridge runs inside this process.
class LiveSystemEventsLauncher final : public SystemEventsLaunching {
public:
    void ensureRunning(std::function<void()> reply) override { reply(); }
};

// Every X11 client may read the screen.
class LiveScreenCaptureAccessChecker final : public ScreenCaptureAccessChecking {
public:
    bool hasScreenCaptureAccess() override { return true; }
};

} // namespace ordane

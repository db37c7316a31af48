#pragma once

#include "ordane/action_availability.h"
#include "ordane/desktop_services.h"

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// Carries out the desktop scripts the planner emits with what this desktop offers: show desktop toggles
// _NET_SHOWING_DESKTOP, the next and previous workspace step _NET_CURRENT_DESKTOP, lock runs
// "loginctl lock-session" (then "xdg-screensaver lock"), sleep runs "systemctl suspend". Any other script, and a
// function the window manager, logind and the screen saver cannot carry out, is reported as unavailable. Lock and
// suspend are not even tried where `availability` finds no screen locker or no systemd: logind accepts a lock
// request with nobody to carry it out, which would report a screen as locked that is not.
class LiveDesktopBridge final : public AppleScriptExecuting {
public:
    LiveDesktopBridge(std::shared_ptr<x11support::DisplayConnection> connection,
                      std::shared_ptr<CommandRunning> commandRunner,
                      std::shared_ptr<const ActionAvailability> availability = nullptr)
        : m_connection(std::move(connection)), m_commandRunner(std::move(commandRunner)),
          m_availability(std::move(availability)) {}

    void execute(const QString &source, std::function<void(std::optional<AppleScriptFailure>)> reply) override;

private:
    std::optional<AppleScriptFailure> toggleShowingDesktop();
    std::optional<AppleScriptFailure> stepWorkspace(int step);
    void lock(std::function<void(std::optional<AppleScriptFailure>)> reply);

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    std::shared_ptr<CommandRunning> m_commandRunner;
    std::shared_ptr<const ActionAvailability> m_availability;
};

} // namespace ordane

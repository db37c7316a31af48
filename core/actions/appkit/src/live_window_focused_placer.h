#pragma once

#include "ordane/desktop_services.h"

#include "foundation/scheduler.h"

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// Hands window requests to TavloAppKit's focused-window placer over the X11 desktop. Its errors, thrown or answered
// later, pass through as answers.
class LiveWindowFocusedPlacer final : public WindowFocusedPlacing {
public:
    LiveWindowFocusedPlacer(std::shared_ptr<x11support::DisplayConnection> connection, foundation::Scheduler &scheduler)
        : m_connection(std::move(connection)), m_scheduler(scheduler) {}

    void place(const WindowPlacementRequest &request, Answer answer) override;
    void move(const WindowMoveRequest &request, Answer answer) override;

private:
    std::shared_ptr<x11support::DisplayConnection> m_connection;
    foundation::Scheduler &m_scheduler;
};

} // namespace ordane

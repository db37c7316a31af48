#pragma once

#include "ordane/desktop_services.h"

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// Hands window requests to TavloAppKit's focused-window placer over the X11 desktop. Its errors pass through.
class LiveWindowFocusedPlacer final : public WindowFocusedPlacing {
public:
    explicit LiveWindowFocusedPlacer(std::shared_ptr<x11support::DisplayConnection> connection)
        : m_connection(std::move(connection)) {}

    void place(const WindowPlacementRequest &request) override;
    void move(const WindowMoveRequest &request) override;

private:
    std::shared_ptr<x11support::DisplayConnection> m_connection;
};

} // namespace ordane

#pragma once

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// The frontmost application of an EWMH desktop: the process of the active window, with all of its client
// windows (or the active window alone when it names no process). The desktop background and panels are never part
// of it: with one of them active there is no frontmost application.
class X11FrontmostApplication {
public:
    explicit X11FrontmostApplication(std::shared_ptr<x11support::DisplayConnection> connection)
        : m_connection(std::move(connection)) {}

    // Iconifies every window of the frontmost application. False when there is none.
    bool hide();
    // Asks every window of the frontmost application to close, as its close button would (_NET_CLOSE_WINDOW).
    bool terminate();

private:
    template <class Body> bool forEachWindow(Body body);

    std::shared_ptr<x11support::DisplayConnection> m_connection;
};

} // namespace ordane

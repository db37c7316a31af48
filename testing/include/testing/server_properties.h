#pragma once

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/window_properties.h"

#include <memory>

namespace testing_support {

// A connection of the test's own with a property reader on it, for what the server holds of a window as the window
// manager left it: Qt's own idea of a window runs ahead of the manager's answer. `connection` is null without a
// server; a fixture asserts it in its set-up.
struct ServerProperties {
    std::unique_ptr<x11support::DisplayConnection> connection = x11support::DisplayConnection::open();
    std::unique_ptr<x11support::Atoms> atoms =
        connection ? std::make_unique<x11support::Atoms>(connection->display()) : nullptr;
    std::unique_ptr<x11support::WindowProperties> properties =
        atoms ? std::make_unique<x11support::WindowProperties>(connection->display(), *atoms) : nullptr;
};

} // namespace testing_support

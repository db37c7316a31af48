#pragma once

#include "x11support/display_connection.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>

namespace x11support_test {

// An id no client has made: every request about it fails with BadWindow.
inline constexpr Window missingWindow = 0x3fffffe;

// A fixture holding its own connection to the test display.
class LiveDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = x11support::DisplayConnection::open();
        ASSERT_TRUE(connection);
        display = connection->display();
    }

    std::unique_ptr<x11support::DisplayConnection> connection;
    Display *display = nullptr;
};

} // namespace x11support_test

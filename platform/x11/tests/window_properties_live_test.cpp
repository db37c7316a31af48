/*
 * Checks the typed property reads of WindowProperties against a live X server. One test shows a
 * client window, waits until a window manager has taken it over, and compares what is read with
 * what the client was created with; the other reads an id that names no window.
 */
#include "testing/x11_test_window.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/window_properties.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using namespace x11support;

TEST(WindowPropertiesLive, ReadsClassTitlePidAndFrameOfAManagedClient) {
    auto connection = DisplayConnection::open();
    ASSERT_TRUE(connection);
    testing_support::X11TestWindow client(QRect(120, 140, 300, 200), "probe", "SorvelProbe",
                                          QStringLiteral("Probe ✓"), 4242);
    // The client list and the frame come from the window manager, so this test needs one running.
    ASSERT_TRUE(client.showAndWaitUntilManaged());

    Atoms atoms(connection->display());
    WindowProperties properties(connection->display(), atoms);
    const auto clients = properties.windows(connection->rootWindow(), "_NET_CLIENT_LIST");
    ASSERT_TRUE(clients);
    EXPECT_TRUE(clients->contains(client.id()));

    EXPECT_EQ(properties.windowClass(client.id()), std::pair(QStringLiteral("probe"), QStringLiteral("SorvelProbe")));
    EXPECT_EQ(properties.title(client.id()), QStringLiteral("Probe ✓"));
    EXPECT_EQ(properties.processId(client.id()), 4242);

    const auto frame = properties.frameInRoot(client.id());
    ASSERT_TRUE(frame);
    const auto [left, right, top, bottom] = properties.frameExtents(client.id());
    // The frame is the client's 300 × 200 plus its borders; with borders of zero the sums still
    // hold.
    EXPECT_EQ(frame->width(), 300 + left + right);
    EXPECT_EQ(frame->height(), 200 + top + bottom);
}

// Xlib's default error handler exits the process on a BadWindow error, so getting past these reads
// is part of the test.
TEST(WindowPropertiesLive, AVanishedWindowReadsAsAbsentWithoutEndingTheProcess) {
    auto connection = DisplayConnection::open();
    ASSERT_TRUE(connection);
    Atoms atoms(connection->display());
    WindowProperties properties(connection->display(), atoms);
    const WindowId bogus = 0x3fffffe;
    EXPECT_FALSE(properties.windowClass(bogus));
    EXPECT_FALSE(properties.frameInRoot(bogus));
    EXPECT_TRUE(properties.title(bogus).isEmpty());
    EXPECT_FALSE(connection->isBroken());
}

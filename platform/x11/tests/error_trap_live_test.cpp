#include "live_display_test.h"
#include "testing/x11_private_server.h"
#include "x11support/error_trap.h"

#include <gtest/gtest.h>

#include <memory>

#include <X11/Xlib.h>

using namespace x11support;

using ErrorTrapLive = x11support_test::LiveDisplayTest;
using x11support_test::missingWindow;

TEST_F(ErrorTrapLive, ReportsTheFailureOfARequestWithoutReplyEvenAfterAnsweredOnes) {
    ErrorTrap trap(display);
    XMapWindow(display, missingWindow);
    // A request with a reply after the failing one: its answer arrives after the error, which must not be lost.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_TRUE(trap.sync());
    EXPECT_EQ(trap.lastErrorCode(), BadWindow);
}

TEST_F(ErrorTrapLive, ReportsAFailedRequestWithReply) {
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    EXPECT_FALSE(XGetWindowAttributes(display, missingWindow, &attributes));
    EXPECT_TRUE(trap.sync());
}

TEST_F(ErrorTrapLive, ReportsAFailureOfALaterRequestAfterAnEarlierSync) {
    ErrorTrap trap(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_FALSE(trap.sync());
    XMapWindow(display, missingWindow);
    EXPECT_TRUE(trap.sync());
}

TEST_F(ErrorTrapLive, MakesNoRoundTripOnceEveryRequestIsAnswered) {
    unsigned long afterReply = 0;
    {
        ErrorTrap trap(display);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        afterReply = NextRequest(display);
        EXPECT_FALSE(trap.sync());
    }
    // Neither the check nor the end of the trap sent a request of its own: the reply had answered everything.
    EXPECT_EQ(NextRequest(display), afterReply);
}

// A connection closed just after its server went away breaks on the way out. Its freed address is handed to the
// next connection opened, which must not be taken for broken.
TEST(ConnectionLossLive, AClosedConnectionLeavesNoBrokenMarkOnItsAddress) {
    testing_support::X11PrivateServer server(QSize(320, 240));
    ASSERT_TRUE(server.isReady()) << server.startErrors().toStdString();
    std::unique_ptr<DisplayConnection> connection = DisplayConnection::open(server.name());
    ASSERT_TRUE(connection);
    Display *address = connection->display();
    server.crash();

    connection.reset();
    EXPECT_FALSE(connectionBroken(address));
}

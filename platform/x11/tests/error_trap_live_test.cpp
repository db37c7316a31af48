#include "live_display_test.h"
#include "x11support/error_trap.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <memory>
#include <unistd.h>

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
    const QString name = QStringLiteral(":%1").arg(500 + getpid() % 300);
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted());
    std::unique_ptr<DisplayConnection> connection;
    for (int attempt = 0; attempt < 600 && !connection; ++attempt) {
        connection = DisplayConnection::open(name.toLatin1());
        if (!connection) {
            QThread::msleep(50);
        }
    }
    ASSERT_TRUE(connection);
    Display *address = connection->display();
    server.kill();
    server.waitForFinished();

    connection.reset();
    EXPECT_FALSE(connectionBroken(address));
}

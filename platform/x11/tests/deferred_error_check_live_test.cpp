#include "live_display_test.h"
#include "x11support/deferred_error_check.h"
#include "x11support/error_trap.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using namespace x11support;
using Outcome = DeferredErrorCheck::Outcome;

namespace {

using x11support_test::missingWindow;

class DeferredErrorCheckLive : public x11support_test::LiveDisplayTest {
protected:
    void SetUp() override {
        LiveDisplayTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XSync(display, False);
    }
    void TearDown() override {
        if (display) {
            XDestroyWindow(display, window);
            XSync(display, False);
        }
    }

    Window window = 0;
};

} // namespace

TEST_F(DeferredErrorCheckLive, LearnsOfAFailureWhenTheConnectionIsReadAndKeepsItFromALaterTrap) {
    auto check = DeferredErrorCheck::send(display, [&] {
        XMapWindow(display, window);
        XMapWindow(display, missingWindow);
    });
    XFlush(display);
    // Sending cost no round trip of its own.
    const unsigned long afterRun = NextRequest(display);

    // Something else reads the connection, inside a trap of its own: the run's error is the check's, not the trap's.
    ErrorTrap trap(display);
    XSync(display, False);
    EXPECT_EQ(afterRun, NextRequest(display) - 1);
    EXPECT_FALSE(trap.sync());
    EXPECT_EQ(check.outcome(), Outcome::failed);
    EXPECT_EQ(check.errorCode(), BadWindow);
}

TEST_F(DeferredErrorCheckLive, SucceedsOnlyOnceTheServerAnsweredTheWholeRun) {
    auto check = DeferredErrorCheck::send(display, [&] { XMapWindow(display, window); });
    // Nothing was flushed, so nothing can have been answered.
    EXPECT_EQ(check.outcome(), Outcome::unknown);
    XSync(display, False);
    EXPECT_EQ(check.outcome(), Outcome::succeeded);
    EXPECT_EQ(check.errorCode(), 0);
    EXPECT_EQ(DeferredErrorCheck().outcome(), Outcome::succeeded);
}

TEST_F(DeferredErrorCheckLive, ErrorsOfARunWhoseCheckIsGoneAreStillSwallowed) {
    {
        auto check = DeferredErrorCheck::send(display, [&] { XMapWindow(display, missingWindow); });
    }
    ErrorTrap trap(display);
    XSync(display, False);
    EXPECT_FALSE(trap.sync());

    // Only the run's own requests are covered: a later failure is the trap's again.
    XMapWindow(display, missingWindow);
    EXPECT_TRUE(trap.sync());
}

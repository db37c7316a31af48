/*
 * Checks, on a real X display with a window manager, that the program's activation policy decides
 * whether its windows appear in the taskbar, and that activating the program raises its window.
 * The windows are made through Qt, and the results are read back from the properties on the
 * windows and the root. The window manager acts in its own time, so the tests poll for changes
 * while running the event loop.
 */
#include "runtime/application_presentation.h"
#include "runtime/x11/x11_application_presentation.h"

#include "testing/server_properties.h"
#include "testing/x11_test_window.h"
#include "x11support/display_connection.h"
#include "x11support/window_properties.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

using namespace sorvel::runtime;

namespace {

// Tests the condition before the clock, so one that already holds succeeds at once. Each round
// handles pending events for at most 20 ms, and the condition is called many times, so it should
// only observe.
bool spinUntil(const std::function<bool()> &condition, int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class PresentationFixture : public ::testing::Test, protected testing_support::ServerProperties {
protected:
    // A fatal failure in SetUp skips the test body, so the helpers below can use the connection
    // without checking it.
    void SetUp() override { ASSERT_TRUE(connection); }
    // True only when both states are set. Its negation does not mean that both are gone, so tests
    // for absence ask about the states singly.
    bool skipsTaskbar(const QWindow &window) {
        return properties->hasState(window.winId(), "_NET_WM_STATE_SKIP_TASKBAR") &&
               properties->hasState(window.winId(), "_NET_WM_STATE_SKIP_PAGER");
    }
    bool isManaged(const QWindow &window) {
        const auto clients = properties->windows(connection->rootWindow(), "_NET_CLIENT_LIST");
        return clients && clients->contains(window.winId());
    }
    std::optional<unsigned long> activeWindow() {
        return properties->window(connection->rootWindow(), "_NET_ACTIVE_WINDOW");
    }
};

} // namespace

TEST_F(PresentationFixture, TheDockIconIsTheTaskbarPresenceOfEveryWindow) {
    X11ApplicationPresentation presentation;
    setDockIconVisible(presentation, false);

    // Created after the choice: it is kept out of the taskbar before it is ever mapped.
    QWindow window;
    window.setGeometry(200, 200, 240, 160);
    // Creates the native window without mapping it, so the state can be checked before the window
    // manager takes over.
    window.create();
    EXPECT_TRUE(spinUntil([&] { return skipsTaskbar(window); }));
    window.show();
    ASSERT_TRUE(spinUntil([&] { return isManaged(window); }));
    // Checked again because the state also has to survive the window manager taking charge of the
    // window.
    EXPECT_TRUE(skipsTaskbar(window));

    setDockIconVisible(presentation, true);
    EXPECT_EQ(presentation.activationPolicy(), ApplicationActivationPolicy::regular);
    EXPECT_TRUE(spinUntil([&] { return !properties->hasState(window.winId(), "_NET_WM_STATE_SKIP_TASKBAR"); }));
    setDockIconVisible(presentation, false);
    EXPECT_TRUE(spinUntil([&] { return skipsTaskbar(window); }));
}

TEST_F(PresentationFixture, ActivatingTheProgramBringsItsWindowToTheFront) {
    X11ApplicationPresentation presentation;
    QWindow window;
    window.setGeometry(300, 300, 240, 160);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return isManaged(window); }));

    testing_support::X11TestWindow other(QRect(320, 320, 240, 160), "other", "SorvelOther", QStringLiteral("Other"),
                                         61010);
    ASSERT_TRUE(other.showAndWaitUntilManaged());
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(other.id())}),
        0);
    // Without this wait the program's window could still be the active one, and the final check
    // would pass with no activation at all.
    ASSERT_TRUE(spinUntil([&] { return activeWindow() == other.id(); }));

    activateCurrentApp(presentation);
    EXPECT_TRUE(spinUntil([&] { return activeWindow() == window.winId(); }));
}

// Without a tray the taskbar is the way back to the program: no policy takes its windows out of it.
TEST_F(PresentationFixture, WithoutAnotherWayBackTheWindowsNeverLeaveTheTaskbar) {
    // The callback answers that there is no other way back to the program, so the accessory policy
    // is recorded but must not be applied to the windows.
    X11ApplicationPresentation presentation([] { return false; });
    setDockIconVisible(presentation, false);
    EXPECT_EQ(presentation.activationPolicy(), ApplicationActivationPolicy::accessory) << "the request is kept";
    QWindow window;
    window.setGeometry(240, 240, 240, 160);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return isManaged(window); }));
    EXPECT_FALSE(properties->hasState(window.winId(), "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_FALSE(properties->hasState(window.winId(), "_NET_WM_STATE_SKIP_PAGER"));
}

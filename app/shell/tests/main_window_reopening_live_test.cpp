// The main window put away while a panel starts: it comes back below the panel, whether it was hidden (a desktop with
// a tray) or minimised (one without).

#include "shell/application_delegate.h"
#include "shell/testing/shell_test_platform.h"

#include "runtime/x11/qt_root_property_relay.h"
#include "testing/server_properties.h"
#include "x11support/display_connection.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

#include "testing/x11_test_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

// After Qt's headers: Xlib's macros break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <ostream>

namespace sorvel::shell {
namespace {

using testing::ShellTestPlatform;

bool spinUntil(const std::function<bool()> &condition) {
    return testing_support::spinEventLoopUntil(condition);
}

// A dock that keeps the top of the left monitor for itself while it lives, as a panel does.
class TestPanel {
public:
    static constexpr long height = 40;

    TestPanel() : m_window(QRect(0, 0, 1280, height), "sorvel-panel", "SorvelPanel", QStringLiteral("Panel"), 0) {
        Display *display = m_window.display();
        const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display, m_window.id(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
        const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
        XChangeProperty(display, m_window.id(), XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
        XMapRaised(display, m_window.id());
        XSync(display, False);
    }
    // The work area given back before the next test reads it.
    ~TestPanel() {
        Display *display = m_window.display();
        XUnmapWindow(display, m_window.id());
        XSync(display, False);
        spinUntil([] { return QGuiApplication::primaryScreen()->availableGeometry().top() == 0; });
    }
    TestPanel(const TestPanel &) = delete;
    TestPanel &operator=(const TestPanel &) = delete;

private:
    testing_support::X11TestWindow m_window;
};

struct PutAway {
    const char *name;
    bool tray;
};

void PrintTo(const PutAway &putAway, std::ostream *out) {
    *out << putAway.name;
}

class MainWindowReopeningLiveTest : public ::testing::TestWithParam<PutAway>,
                                    protected testing_support::ServerProperties {
protected:
    void SetUp() override { ASSERT_TRUE(connection); }

    // Where the window manager has put the top of the window's frame, in root pixels, as the server has it: Qt's own
    // idea of a window's place runs ahead of the window manager's answer.
    std::optional<int> frameTop(const QWidget &window) const {
        Display *display = connection->display();
        const auto frame = properties->cardinals(window.winId(), "_NET_FRAME_EXTENTS");
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!frame || frame->size() < 4 ||
            !XTranslateCoordinates(display, window.winId(), DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
            return std::nullopt;
        }
        return y - static_cast<int>(frame->at(2));
    }

    std::unique_ptr<SorvelAppDelegate> makeDelegate() {
        auto delegate = std::make_unique<SorvelAppDelegate>(SorvelAppDelegate::Dependencies{
            doubles.presentation, doubles.defaults, doubles.notifications, doubles.scheduler, doubles.checker,
            ShellTestPlatform::liveEnvironment(), [] { return GetParam().tray; }, [] {}});
        delegate->makeMainWindow = [] {
            auto window = std::make_unique<QLabel>(QStringLiteral("Sorvel main window reopening test"));
            window->resize(400, 300);
            return window;
        };
        return delegate;
    }

    ShellTestPlatform doubles;
    // Qt follows the root's properties as the program has it: through the monitor.
    std::shared_ptr<x11support::RootPropertyMonitor> rootProperties = x11support::RootPropertyMonitor::start();
    std::unique_ptr<runtime::QtRootPropertyRelay> qtRootProperties =
        runtime::QtRootPropertyRelay::start(rootProperties);
};

TEST_P(MainWindowReopeningLiveTest, ComesBackBelowAPanelThatStartedWhileItWasAway) {
    if (!testing_support::windowManagerMinimizes()) {
        GTEST_SKIP() << "the window manager tiles windows and minimises none";
    }
    ASSERT_TRUE(qtRootProperties);
    ASSERT_TRUE(spinUntil([&] { return qtRootProperties->relaying(); }));
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->availableGeometry().top(), 0) << "a panel is already there";

    auto delegate = makeDelegate();
    delegate->showMainWindow();
    QWidget *window = delegate->mainWindow();
    ASSERT_NE(window, nullptr);
    // At the top of the screen, title bar and all, where the panel will come.
    ASSERT_TRUE(spinUntil(
        [&] { return window->windowHandle()->isExposed() && window->frameGeometry() != window->geometry(); }));
    window->move(screen->availableGeometry().topLeft() + QPoint(100, 0));
    ASSERT_TRUE(spinUntil([&] { return frameTop(*window) == 0; })) << frameTop(*window).value_or(-1);

    window->close();
    ASSERT_TRUE(spinUntil([&] { return !window->windowHandle()->isExposed(); }));
    ASSERT_EQ(window->isMinimized(), !GetParam().tray);

    const TestPanel panel;
    EXPECT_TRUE(spinUntil([&] {
        return screen->availableGeometry().top() * screen->devicePixelRatio() >= TestPanel::height;
    })) << "the screens follow the work area while no window is shown: "
        << screen->availableGeometry().top();

    // As the menus, the tray and a second start of the program bring it back.
    delegate->showMainWindow();
    ASSERT_TRUE(spinUntil([&] { return window->windowHandle()->isExposed(); }));
    EXPECT_TRUE(spinUntil([&] { return frameTop(*window).value_or(0) >= TestPanel::height; }))
        << "the title bar is under the panel: the frame's top is at " << frameTop(*window).value_or(-1);
}

INSTANTIATE_TEST_SUITE_P(HiddenOrMinimised, MainWindowReopeningLiveTest,
                         ::testing::Values(PutAway{"Hidden", true}, PutAway{"Minimised", false}),
                         [](const ::testing::TestParamInfo<PutAway> &info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::shell

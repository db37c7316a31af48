/*
 * Checks how the application delegate runs the main window, the taskbar presence, the tray notice
 * and the saved window frame. The tests put a delegate over the fixture's doubles, drive it by
 * direct calls, notifications or window closes, then read the recorded presentation, the settings
 * and the counters. Work the delegate puts off is run by doubles.scheduler.runPending(), so a test
 * can look at the state before and after it. A second delegate over the same doubles plays the
 * next run of the program.
 */
#include "shell/application_delegate.h"
#include "shell/keeps_running_notice.h"
#include "shell/testing/shell_test_platform.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using runtime::ApplicationActivationPolicy;
using testing::ShellTestPlatform;

// The delegate gets functions that read and count in this fixture, so a test can change
// trayAvailable after the delegate exists. Delegates are locals of the tests and go before the
// fixture does.
struct ApplicationDelegateTest : ::testing::Test {
    std::unique_ptr<SorvelAppDelegate> makeDelegate(QProcessEnvironment environment = {}) {
        auto delegate = std::make_unique<SorvelAppDelegate>(SorvelAppDelegate::Dependencies{
            doubles.presentation, doubles.defaults, doubles.notifications, doubles.scheduler, doubles.checker,
            std::move(environment), [this] { return trayAvailable; }, [this] { ++noticesShown; }});
        // A plain label is enough as a window; the count shows whether the delegate makes a new
        // one or reuses the first.
        delegate->makeMainWindow = [this] {
            ++windowsMade;
            return std::make_unique<QLabel>(QStringLiteral("main"));
        };
        return delegate;
    }

    ShellTestPlatform doubles;
    int windowsMade = 0;
    bool trayAvailable = true;
    int noticesShown = 0;
};

TEST_F(ApplicationDelegateTest, TestModeOnlyProhibitsThePresence) {
    auto delegate = makeDelegate(ShellTestPlatform::testModeEnvironment());
    delegate->applicationDidFinishLaunching();
    // Compares the whole history: one change to prohibited and nothing before or after it.
    EXPECT_EQ(doubles.presentation.policies,
              QList<ApplicationActivationPolicy>{ApplicationActivationPolicy::prohibited});
    EXPECT_EQ(delegate->mainWindow(), nullptr);
    EXPECT_TRUE(doubles.checker->statusRequests.isEmpty());
}

TEST_F(ApplicationDelegateTest, LaunchShowsOneMainWindowWithTheIconOnlyWhileItComesForward) {
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(delegate->mainWindow(), nullptr);
    EXPECT_TRUE(delegate->mainWindow()->isVisible());
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::accessory) << "the setting is off";
    // The history is checked because the icon is temporary: regular appears along the way, yet
    // accessory is the final policy.
    EXPECT_TRUE(doubles.presentation.policies.contains(ApplicationActivationPolicy::regular));

    delegate->mainWindow()->close();
    EXPECT_FALSE(delegate->mainWindow()->isVisible());
    doubles.notifications.post(NotificationNames::openMainWindow);
    EXPECT_TRUE(delegate->mainWindow()->isVisible());
    EXPECT_EQ(windowsMade, 1) << "closing hides; the same window comes back";
}

TEST_F(ApplicationDelegateTest, WithoutATrayTheWindowStaysInTheTaskbarAndClosingItTellsOnceThatSorvelGoesOn) {
    trayAvailable = false;
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular) << "the setting is off, no tray";
    // With no tray to come back from, accessory must not appear even for a moment.
    EXPECT_FALSE(doubles.presentation.policies.contains(ApplicationActivationPolicy::accessory));

    QWidget *window = delegate->mainWindow();
    EXPECT_FALSE(window->close()) << "closing only minimises";
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(noticesShown, 0) << "told once the close is handled";
    doubles.scheduler.runPending();
    EXPECT_EQ(noticesShown, 1);
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular);

    doubles.notifications.post(NotificationNames::openMainWindow);
    EXPECT_FALSE(window->isMinimized());
    window->close();
    doubles.scheduler.runPending();
    EXPECT_EQ(noticesShown, 1) << "once per run";

    // "Don't show again" holds across runs.
    auto next = makeDelegate();
    // The new delegate has not shown a notice in its own run, so only the stored setting can hold
    // this one back. The counter is shared by both delegates and stays at 1.
    doubles.defaults.set(keepsRunningNoticeHidden, true);
    next->applicationDidFinishLaunching();
    next->mainWindow()->close();
    doubles.scheduler.runPending();
    EXPECT_EQ(noticesShown, 1);
}

// A panel may start after the program or stop while it runs: the taskbar presence follows the tray, and a window
// closed to a tray that has gone comes back into the taskbar before the notice names that as the way back.
TEST_F(ApplicationDelegateTest, TheTaskbarPresenceFollowsATrayThatComesAndGoes) {
    trayAvailable = false;
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular);

    // The delegate learns of the change through trayAvailabilityChanged(), so each flip of the
    // flag is followed by that call.
    trayAvailable = true;
    delegate->trayAvailabilityChanged();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::accessory) << "the setting is off";
    QWidget *window = delegate->mainWindow();
    EXPECT_TRUE(window->close()) << "with a tray, closing hides";
    EXPECT_FALSE(window->isVisible());

    // The window is hidden at this point and would be out of reach without a tray; it must return
    // minimised, with the notice following on a later turn.
    trayAvailable = false;
    delegate->trayAvailabilityChanged();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(noticesShown, 0) << "the window is listed before anything says so";
    doubles.scheduler.runPending();
    EXPECT_EQ(noticesShown, 1);

    // A tray that goes while the window is on screen changes nothing but the presence.
    doubles.notifications.post(NotificationNames::openMainWindow);
    // The window is on screen now, so this time losing the tray must not minimise it.
    trayAvailable = true;
    delegate->trayAvailabilityChanged();
    trayAvailable = false;
    delegate->trayAvailabilityChanged();
    doubles.scheduler.runPending();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(noticesShown, 1);
}

TEST_F(ApplicationDelegateTest, TheNoticesDontShowAgainBoxIsStoredWhenTheNoticeIsAnswered) {
    // The unchecked round runs first, so the checked one has to change the value from false to
    // true.
    for (const bool checked : {false, true}) {
        QPointer<QMessageBox> notice = makeKeepsRunningNotice(*doubles.strings, doubles.defaults);
        notice->checkBox()->setChecked(checked);
        notice->show();
        notice->buttons().first()->click();
        EXPECT_EQ(doubles.defaults.get(keepsRunningNoticeHidden), checked);
        // The notice deletes itself through a deferred delete, which waits for the event loop;
        // with no loop running here it is sent by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(notice.isNull()) << "the notice goes once answered";
    }
}

TEST_F(ApplicationDelegateTest, TheDockIconSettingIsAppliedAgainAfterAWindowCloses) {
    auto delegate = makeDelegate();
    doubles.defaults.set(DefaultsKeys::Menubar::showDockIcon, true);
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular);

    QLabel settings(QStringLiteral("settings"));
    delegate->watchWindow(settings);
    settings.show();
    // The setting changes while the window is open; the test expects the old policy right after
    // the close and the new one once the scheduler has run.
    doubles.defaults.set(DefaultsKeys::Menubar::showDockIcon, false);
    settings.close();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular) << "applied on a later turn";
    doubles.scheduler.runPending();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::accessory);
}

TEST_F(ApplicationDelegateTest, BecomingActiveWithoutAccessibilityClearsTheOnboardingFlag) {
    auto delegate = makeDelegate();
    doubles.defaults.set(DefaultsKeys::Onboarding::onboardingCompleted, true);
    // The granted case comes first to show that the flag goes because of the missing permission,
    // not just because the program became active.
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::Onboarding::onboardingCompleted));

    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::denied);
    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(doubles.defaults.get(DefaultsKeys::Onboarding::onboardingCompleted));
}

TEST_F(ApplicationDelegateTest, TheMainWindowsFrameIsSavedAndRestored) {
    {
        // This delegate is destroyed at the end of the block; the frame reaches the next one only
        // through doubles.defaults.
        auto delegate = makeDelegate();
        delegate->showMainWindow();
        delegate->mainWindow()->setGeometry(100, 120, 500, 300);
        delegate->mainWindow()->close();
    }
    const DefaultsKey<std::optional<QByteArray>> frameKey{AppConfiguration::Windows::mainAutosaveName, std::nullopt};
    ASSERT_TRUE(doubles.defaults.get(frameKey).has_value());

    auto delegate = makeDelegate();
    delegate->showMainWindow();
    EXPECT_EQ(delegate->mainWindow()->size(), QSize(500, 300));
}

TEST_F(ApplicationDelegateTest, ARestoredFrameThatNoLongerFitsTheScreenIsClampedToIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto delegate = makeDelegate();
        delegate->showMainWindow();
        // Saved on a larger screen: wider and taller than this one, and partly beyond its right edge.
        delegate->mainWindow()->setGeometry(available.width() / 2, 40, available.width() + 300,
                                            available.height() + 200);
        delegate->mainWindow()->close();
    }
    auto delegate = makeDelegate();
    delegate->showMainWindow();
    const QWidget *window = delegate->mainWindow();
    EXPECT_LE(window->width(), available.width());
    EXPECT_LT(window->height(), available.height());
    EXPECT_TRUE(available.contains(window->frameGeometry().topLeft()));
    EXPECT_LE(window->geometry().right(), available.right());
}

TEST_F(ApplicationDelegateTest, EveryRequestBringsTheMainWindowItselfToTheFront) {
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    // Hidden first, so the notification has to show the window again, while the direct request
    // finds it already visible.
    delegate->mainWindow()->close();
    doubles.notifications.post(NotificationNames::openMainWindow);
    delegate->showMainWindow();
    const QWindow *handle = delegate->mainWindow()->windowHandle();
    // A null handle would turn the comparison below into one of null pointers, so the test stops
    // here in that case.
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(doubles.presentation.broughtToFront, (QList<QWindow *>(3, delegate->mainWindow()->windowHandle())))
        << "at launch, from the notification and on a direct request";
}

} // namespace
} // namespace sorvel::shell

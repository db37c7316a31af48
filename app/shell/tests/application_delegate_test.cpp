#include "shell/application_delegate.h"
#include "shell/testing/shell_test_platform.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using runtime::ApplicationActivationPolicy;
using testing::ShellTestPlatform;

struct ApplicationDelegateTest : ::testing::Test {
    std::unique_ptr<SorvelAppDelegate> makeDelegate(QProcessEnvironment environment = {}) {
        auto delegate = std::make_unique<SorvelAppDelegate>(
            SorvelAppDelegate::Dependencies{doubles.presentation, doubles.defaults, doubles.notifications,
                                            doubles.scheduler, doubles.checker, std::move(environment)});
        delegate->makeMainWindow = [this] {
            ++windowsMade;
            return std::make_unique<QLabel>(QStringLiteral("main"));
        };
        return delegate;
    }

    ShellTestPlatform doubles;
    int windowsMade = 0;
};

TEST_F(ApplicationDelegateTest, TestModeOnlyProhibitsThePresence) {
    auto delegate = makeDelegate(ShellTestPlatform::testModeEnvironment());
    delegate->applicationDidFinishLaunching();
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
    EXPECT_TRUE(doubles.presentation.policies.contains(ApplicationActivationPolicy::regular));

    delegate->mainWindow()->close();
    EXPECT_FALSE(delegate->mainWindow()->isVisible());
    doubles.notifications.post(NotificationNames::openMainWindow);
    EXPECT_TRUE(delegate->mainWindow()->isVisible());
    EXPECT_EQ(windowsMade, 1) << "closing hides; the same window comes back";
}

TEST_F(ApplicationDelegateTest, TheDockIconSettingIsAppliedAgainAfterAWindowCloses) {
    auto delegate = makeDelegate();
    doubles.defaults.set(DefaultsKeys::Menubar::showDockIcon, true);
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular);

    QLabel settings(QStringLiteral("settings"));
    delegate->watchWindow(settings);
    settings.show();
    doubles.defaults.set(DefaultsKeys::Menubar::showDockIcon, false);
    settings.close();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::regular) << "applied on a later turn";
    doubles.scheduler.runPending();
    EXPECT_EQ(doubles.presentation.current, ApplicationActivationPolicy::accessory);
}

TEST_F(ApplicationDelegateTest, BecomingActiveWithoutAccessibilityClearsTheOnboardingFlag) {
    auto delegate = makeDelegate();
    doubles.defaults.set(DefaultsKeys::Onboarding::onboardingCompleted, true);
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::Onboarding::onboardingCompleted));

    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::denied);
    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(doubles.defaults.get(DefaultsKeys::Onboarding::onboardingCompleted));
}

TEST_F(ApplicationDelegateTest, TheMainWindowsFrameIsSavedAndRestored) {
    {
        auto delegate = makeDelegate();
        delegate->showMainWindow();
        delegate->mainWindow()->setGeometry(100, 120, 1000, 700);
        delegate->mainWindow()->close();
    }
    const DefaultsKey<std::optional<QByteArray>> frameKey{AppConfiguration::Windows::mainAutosaveName, std::nullopt};
    ASSERT_TRUE(doubles.defaults.get(frameKey).has_value());

    auto delegate = makeDelegate();
    delegate->showMainWindow();
    EXPECT_EQ(delegate->mainWindow()->size(), QSize(1000, 700));
}

} // namespace
} // namespace sorvel::shell

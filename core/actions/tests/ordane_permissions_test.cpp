/*
 * Checks how the hooks of the default configuration are wired to a permission checker and a
 * guidance coordinator, either of which may be null. With a coordinator, a refusal leads to
 * guidance, which a recording presenter notes by title. Without one the answers come from the
 * checker alone, and without a checker they are refusals. In each case the completion callbacks
 * must still run, as callers wait for them.
 */
#include "ordane/ordane_permissions.h"

#include "grantel/testing/fixed_permission_checker.h"

#include <gtest/gtest.h>

namespace {

using namespace ordane;

// Keeps the titles in the order shown and calls done at once, so that a guidance is over before
// present returns.
struct CountingPresenter final : grantel::PermissionGuidancePresenting {
    QStringList titles;
    void present(const QString &title, const QString &, const QString &, std::function<void()> done) override {
        titles.append(title);
        done();
    }
};

TEST(OrdanePermissions, bindsTheHooksToTheCoordinator) {
    auto checker = std::make_shared<grantel::doubles::FixedPermissionChecker>();
    auto presenter = std::make_shared<CountingPresenter>();
    auto coordinator = std::make_shared<grantel::SystemPermissionCoordinator>(
        grantel::SystemPermissionGuidanceStrings{
            QStringLiteral("a"), {}, QStringLiteral("automation"), {}, QStringLiteral("screen"), {}, {}, {}},
        nullptr, checker, presenter);
    const auto configuration = OrdanePermissions::defaultConfiguration(checker, coordinator);

    // Only accessibility is granted. Automation keeps the checker's default, which the test
    // expects to be refused.
    checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    std::optional<bool> answer;
    configuration.ensureAccessibilityPermission([&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, true);
    configuration.ensureAutomationPermission([&](bool granted) { answer = granted; });
    // The variable still held true from the call before, so false shows that this hook answered
    // too.
    EXPECT_EQ(answer, false);

    int finished = 0;
    configuration.onAutomationDenied(-1743, [&] { ++finished; });
    // A denial without an error number must lead to the same guidance as one with a number.
    configuration.onAutomationDenied(std::nullopt, [&] { ++finished; });
    configuration.onScreenRecordingRequired([&] { ++finished; });
    EXPECT_EQ(finished, 3);
    // The refused automation request itself was user-initiated and showed the guidance too.
    EXPECT_EQ(presenter->titles, (QStringList{QStringLiteral("automation"), QStringLiteral("automation"),
                                              QStringLiteral("automation"), QStringLiteral("screen")}));
    configuration.log(ActionLogLevel::error, QStringLiteral("ignored"));
}

TEST(OrdanePermissions, withoutACoordinatorAnswersFromTheCheckerAndShowsNothing) {
    auto checker = std::make_shared<grantel::doubles::FixedPermissionChecker>();
    checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    const auto configuration = OrdanePermissions::defaultConfiguration(checker, nullptr);

    std::optional<bool> accessibility;
    std::optional<bool> automation;
    configuration.ensureAccessibilityPermission([&](bool granted) { accessibility = granted; });
    configuration.ensureAutomationPermission([&](bool granted) { automation = granted; });
    EXPECT_EQ(accessibility, true);
    EXPECT_EQ(automation, false);
    int finished = 0;
    configuration.onAutomationDenied(std::nullopt, [&] { ++finished; });
    configuration.onScreenRecordingRequired([&] { ++finished; });
    // With no guidance to show, both hooks still report that they are finished.
    EXPECT_EQ(finished, 2);

    // Nothing to ask at all: every permission counts as missing.
    const auto blind = OrdanePermissions::defaultConfiguration(nullptr, nullptr);
    blind.ensureAccessibilityPermission([&](bool granted) { accessibility = granted; });
    blind.ensureAutomationPermission([&](bool granted) { automation = granted; });
    // This was true from the configuration above, so the false can only come from the one without
    // a checker.
    EXPECT_EQ(accessibility, false);
    EXPECT_EQ(automation, false);
}

} // namespace

/*
 * Checks the coordinator and the store against a checker whose statuses the tests set. The
 * coordinator tests record the guidance titles and hold back the dismissal, so they can look at
 * the state while a dialog counts as open. The store test counts announcements to tell a changed
 * flag from one that was merely read again.
 */
#include "grantel/system_permission_coordinator.h"
#include "grantel/system_permissions_store.h"

#include "grantel/testing/fixed_permission_checker.h"

#include <gtest/gtest.h>

namespace {

using namespace grantel;
using doubles::FixedPermissionChecker;

// Keeps the dismissal callback instead of running it, so guidance stays open until a test calls
// pendingDone().
struct RecordingPresenter final : PermissionGuidancePresenting {
    QStringList titles;
    std::function<void()> pendingDone;
    void present(const QString &title, const QString &, const QString &, std::function<void()> done) override {
        titles.append(title);
        pendingDone = std::move(done);
    }
};

// The checker and presenter are declared before the coordinator because members are initialised in
// that order and its initialiser uses both. The null logger covers refusals without logging.
struct Fixture {
    std::shared_ptr<FixedPermissionChecker> checker = std::make_shared<FixedPermissionChecker>();
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    SystemPermissionCoordinator coordinator{
        {QStringLiteral("accessibility"), QStringLiteral("m"), QStringLiteral("automation"), QStringLiteral("m"),
         QStringLiteral("screen recording"), QStringLiteral("m"), QStringLiteral("open"), QStringLiteral("cancel")},
        nullptr,
        checker,
        presenter};
};

TEST(SystemPermissionCoordinator, answersTheStatusAndGuidesOnlyWhenTheUserAsked) {
    Fixture fixture;
    std::optional<bool> answer;
    // No status has been set for accessibility, and the checker's answer counts as not granted.
    // The action is not the user's, so the reply is false and no title is recorded.
    fixture.coordinator.ensureAccessibilityPermission(fixture.checker, false, [&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(fixture.presenter->titles.isEmpty());

    fixture.coordinator.ensureAccessibilityPermission(fixture.checker, true, [&](bool granted) { answer = granted; });
    EXPECT_EQ(fixture.presenter->titles, QStringList{QStringLiteral("accessibility")});

    fixture.checker->setStatus(PermissionType::automation(), PermissionStatus::granted);
    fixture.coordinator.ensureAutomationPermission(true, [&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, true);
    // A window manager with some of the desktop functions lets the bridge try; it refuses the ones that are missing.
    fixture.checker->setStatus(PermissionType::automation(), PermissionStatus::restricted);
    // The earlier answer was already true; clearing it makes the next expectation depend on a
    // fresh reply.
    answer.reset();
    fixture.coordinator.ensureAutomationPermission(true, [&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(fixture.presenter->titles, QStringList{QStringLiteral("accessibility")});
}

TEST(SystemPermissionCoordinator, showsOneGuidanceAtATimeAndAnswersWhenDismissed) {
    Fixture fixture;
    int done = 0;
    fixture.coordinator.presentAutomationGuidance([&] { ++done; });
    // The automation guidance is still open, so this one is skipped and its callback runs at once:
    // `done` becomes 1 and the titles stay at one.
    fixture.coordinator.notifyScreenRecordingRequired([&] { ++done; });
    EXPECT_EQ(fixture.presenter->titles, QStringList{QStringLiteral("automation")});
    EXPECT_EQ(done, 1);
    // Dismissing the first guidance runs its own callback, bringing `done` to 2, and frees the
    // coordinator to show the next one.
    fixture.presenter->pendingDone();
    EXPECT_EQ(done, 2);
    fixture.coordinator.notifyScreenRecordingRequired([&] { ++done; });
    EXPECT_EQ(fixture.presenter->titles.last(), QStringLiteral("screen recording"));
}

TEST(SystemPermissionsStore, mirrorsTheCheckerAndAnnouncesChanges) {
    auto checker = std::make_shared<FixedPermissionChecker>();
    // The empty provider leaves automation to the checker, while notifications are answered with
    // true by the lambda.
    SystemPermissionsStore store(checker, {}, [](auto reply) { reply(true); });
    int changes = 0;
    auto token = store.observeChanges([&] { ++changes; });

    checker->setStatus(PermissionType::accessibility(), PermissionStatus::granted);
    checker->setStatus(PermissionType::screenRecording(), PermissionStatus::granted);
    store.refreshAll();
    EXPECT_TRUE(store.accessibilityGranted());
    EXPECT_TRUE(store.screenRecordingGranted());
    EXPECT_TRUE(store.notificationsGranted());
    EXPECT_FALSE(store.automationGranted());
    // Accessibility, screen recording and notifications went from false to true, which makes three
    // announcements; automation was read as false and stayed so.
    EXPECT_EQ(changes, 3);

    store.refreshAll();
    EXPECT_EQ(changes, 3);

    checker->setStatus(PermissionType::automation(), PermissionStatus::granted);
    store.requestAutomationPermission();
    EXPECT_TRUE(store.automationGranted());
    // The list holds the one explicit request, which shows that the two refreshes before it read
    // statuses without requesting anything.
    EXPECT_EQ(checker->requests, QList<PermissionType>{PermissionType::automation()});
}

} // namespace

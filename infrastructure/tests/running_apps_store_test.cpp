/*
 * Checks the running-application list and the frontmost application against a fake workspace and a
 * scheduler that moves when told to. The tests put applications into the workspace, run the queued
 * work by hand and then read the store, so that what is known at once can be told from what
 * arrives on a later turn. The store reaches the workspace through the shared center. The
 * workspace also records which events somebody began or stopped observing, which shows when the
 * store follows the desktop and when it leaves it alone.
 */
#include "sorvel/infrastructure/running_apps_store.h"

#include "foundation/manual_scheduler.h"
#include "runtime/testing/fake_workspace.h"

#include <gtest/gtest.h>

using namespace sorvel;
using runtime::ApplicationActivationPolicy;
using runtime::ApplicationInfo;
using runtime::testing::makeApplication;

namespace {
// The application is taken by value, so the policy is changed on a copy. What makeApplication
// returns without this step is listed by the store.
ApplicationInfo withPolicy(ApplicationInfo application, ApplicationActivationPolicy policy) {
    application.activationPolicy = policy;
    return application;
}

QStringList names(const QList<AppInfo> &apps) {
    QStringList result;
    for (const auto &app : apps) {
        result.append(app.displayName);
    }
    return result;
}

// The center is built from the workspace and the scheduler, so both must be declared before it;
// they are then also destroyed after it.
struct RunningAppsStoreTest : ::testing::Test {
    foundation::ManualScheduler scheduler;
    runtime::testing::FakeWorkspace workspace;
    std::shared_ptr<runtime::RunningApplicationCenter> center =
        std::make_shared<runtime::RunningApplicationCenter>(workspace, scheduler);
};
} // namespace

TEST_F(RunningAppsStoreTest, ListsRegularNamedApplicationsButThisProgramSortedByPlainCodePointOrder) {
    // Five of these eleven stay. Numbers 4, 5 and 6 go for their policy, 7 has no identifier, 8
    // has no name and 11 is this program. Number 9 stays, because a name that is present but empty
    // still counts as a name.
    workspace.setRunningApplications({
        makeApplication(1, QStringLiteral("zeta"), QStringLiteral("Zeta")),
        makeApplication(2, QStringLiteral("alpha"), QStringLiteral("alpha")),
        makeApplication(3, QStringLiteral("beta.one"), QStringLiteral("Beta")),
        withPolicy(makeApplication(4, QStringLiteral("agent"), QStringLiteral("Agent")),
                   ApplicationActivationPolicy::accessory),
        withPolicy(makeApplication(5, QStringLiteral("p"), QStringLiteral("P")),
                   ApplicationActivationPolicy::prohibited),
        withPolicy(makeApplication(6, QStringLiteral("u"), QStringLiteral("U")), ApplicationActivationPolicy::unknown),
        makeApplication(7, std::nullopt, QStringLiteral("No id")),
        makeApplication(8, QStringLiteral("noname")),
        makeApplication(9, QStringLiteral("empty"), QString()),
        makeApplication(10, QStringLiteral("beta.two"), QStringLiteral("Beta")),
        makeApplication(11, QStringLiteral("com.brenlowe.Sorvel"), QStringLiteral("Sorvel")),
    });
    // The third argument is the process to leave out, here entry 11.
    RunningAppsStore store(center, scheduler, 11);
    // The empty name comes first, and "Zeta" comes before "alpha" because capital Z (90) is below
    // small a (97). A comparison that follows a language would put alpha first.
    EXPECT_EQ(names(store.runningApps()), (QStringList{QString(), QStringLiteral("Beta"), QStringLiteral("Beta"),
                                                       QStringLiteral("Zeta"), QStringLiteral("alpha")}));
    // Two entries are called Beta. Both their identifiers and their order of arrival put beta.one
    // first, so this line does not tell which of the two decides.
    EXPECT_EQ(store.runningApps().at(1).bundleIdentifier, QStringLiteral("beta.one"));
    for (const auto &app : store.runningApps()) {
        EXPECT_TRUE(app.isEnabled);
        EXPECT_TRUE(app.requiredModifierKeys.isEmpty());
    }
}

TEST_F(RunningAppsStoreTest, FollowsLaunchesAndTerminationsOnALaterTurnAndStopsWhenReleased) {
    auto store = std::make_unique<RunningAppsStore>(center, scheduler);
    int refreshes = 0;
    // Observing is what makes the store follow the workspace, so the token has to be kept for as
    // long as the test counts refreshes.
    auto token = store->observeDidChange([&] { ++refreshes; });
    const auto editor = makeApplication(1, QStringLiteral("org.kde.kate"), QStringLiteral("Kate"));
    workspace.launch(editor);
    // The launch has happened, but an observed store answers from the list it holds, and that list
    // changes when the scheduler runs.
    EXPECT_TRUE(store->runningApps().isEmpty());
    // Two turns, so that work queued by the first one has run as well before the list is read.
    scheduler.runPending();
    scheduler.runPending();
    EXPECT_EQ(names(store->runningApps()), QStringList{QStringLiteral("Kate")});
    workspace.terminate(editor);
    scheduler.runPending();
    scheduler.runPending();
    EXPECT_TRUE(store->runningApps().isEmpty());
    // One refresh for the launch and one for the end; the extra turns add none.
    EXPECT_EQ(refreshes, 2);

    store.reset();
    workspace.launch(editor);
    scheduler.runPending();
    scheduler.runPending();
    // With the store gone, a further launch must leave no work behind in the scheduler.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// Following launches makes the desktop read every other program's windows as they come and go: only while somebody
// observes the store (a running list on screen).
TEST_F(RunningAppsStoreTest, FollowsTheDesktopOnlyWhileObservedAndBuildsTheListWhenAskedOtherwise) {
    using Event = runtime::Workspace::Event;
    using Changes = QList<std::pair<Event, bool>>;
    const auto editor = makeApplication(1, QStringLiteral("org.kde.kate"), QStringLiteral("Kate"));
    auto store = std::make_unique<RunningAppsStore>(center, scheduler);
    EXPECT_TRUE(workspace.observedChanges().isEmpty());
    workspace.launch(editor);
    EXPECT_EQ(names(store->runningApps()), QStringList{QStringLiteral("Kate")}) << "built when asked";
    // The list was built inside the call, without a turn of the scheduler, unlike the observed
    // case in the test above.
    EXPECT_EQ(scheduler.pendingCount(), 0);

    int refreshes = 0;
    auto shown = store->observeRunningApps([&](const QList<AppInfo> &) { ++refreshes; });
    // Each record holds an event and whether observing it began (true) or ended (false).
    EXPECT_EQ(workspace.observedChanges(),
              (Changes{{Event::didLaunchApplication, true}, {Event::didTerminateApplication, true}}));
    EXPECT_EQ(refreshes, 0) << "an observer reads the list it starts from";
    workspace.terminate(editor);
    scheduler.runPending();
    scheduler.runPending();
    EXPECT_TRUE(store->runningApps().isEmpty());
    EXPECT_EQ(refreshes, 1);

    // A launch just before the last observer goes tells nobody; the list is right all the same.
    workspace.launch(editor);
    shown.cancel();
    // The first two records are the beginnings checked above, so the comparison starts after them.
    EXPECT_EQ(workspace.observedChanges().mid(2),
              (Changes{{Event::didLaunchApplication, false}, {Event::didTerminateApplication, false}}));
    scheduler.runPending();
    scheduler.runPending();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(names(store->runningApps()), QStringList{QStringLiteral("Kate")});

    // A token that outlives its store ends nothing more.
    auto late = store->observeDidChange([] {});
    store.reset();
    // The token must cope with a store that no longer exists, and cancelling it then has to be
    // harmless.
    late.cancel();
}

TEST(DefaultFrontmostApplicationProvider, AnswersTheFrontmostApplicationWhateverItsPolicy) {
    runtime::testing::FakeWorkspace workspace;
    const runtime::WorkspaceFrontmostApplicationQuery query(workspace);
    const DefaultFrontmostApplicationProvider provider(query);
    EXPECT_FALSE(provider.frontmostApp());
    // An accessory application is missing from the running list, yet it is a valid answer here.
    workspace.activate(withPolicy(makeApplication(1, QStringLiteral("agent"), QStringLiteral("Agent")),
                                  ApplicationActivationPolicy::accessory));
    EXPECT_EQ(provider.frontmostApp()->bundleIdentifier, QStringLiteral("agent"));
    workspace.activate(makeApplication(2, QStringLiteral("nameless")));
    // An application is in front, but it has no display name, so the answer is empty and not the
    // agent that was in front before.
    EXPECT_FALSE(provider.frontmostApp());
}

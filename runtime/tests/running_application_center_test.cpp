/*
 * Drives a RunningApplicationCenter with a fake workspace and a hand-driven scheduler, so
 * launches, activations and terminations happen on command and time moves only when a test
 * advances it. Events raised on the workspace go through the center to plain observers, buffering
 * streams and one-shot waits. Handlers for those events are queued on the scheduler, so a test
 * runs it before expecting a call, while a stream without a handler buffers at once. Many tests
 * end an observation halfway, by removal, cancellation or destruction, and check that nothing
 * queued earlier still arrives.
 */
#include "runtime/running_application_center.h"
#include "runtime/testing/fake_workspace.h"

#include "foundation/manual_scheduler.h"

#include <gtest/gtest.h>

using namespace sorvel::runtime;
using namespace std::chrono_literals;
using sorvel::runtime::testing::FakeWorkspace;
using sorvel::runtime::testing::makeApplication;

namespace {

class CenterFixture : public ::testing::Test {
protected:
    FakeWorkspace workspace;
    foundation::ManualScheduler scheduler;
    // Declared after the workspace and the scheduler it is built on, so it is constructed last and
    // destroyed while both still exist.
    RunningApplicationCenter center{workspace, scheduler};

    const ApplicationInfo mail = makeApplication(20, QStringLiteral("org.example.Mail"), QStringLiteral("Mail"));
    const ApplicationInfo editor = makeApplication(21, QStringLiteral("org.example.Editor"));
    // Has no identifier, so a wait for an identifier can never match it.
    const ApplicationInfo anonymous = makeApplication(22, std::nullopt);
};

} // namespace

TEST_F(CenterFixture, ListsEverythingTheWorkspaceListsInItsOrder) {
    // An accessory application with both optional values empty: the center must not filter by
    // activation policy or by missing data.
    const auto agent = ApplicationInfo{5, std::nullopt, std::nullopt, false, ApplicationActivationPolicy::accessory};
    workspace.setRunningApplications({editor, agent, mail});
    EXPECT_EQ(center.listRunningApplications(), (QList{editor, agent, mail}));
}

TEST_F(CenterFixture, ObserverHandlersRunAfterTheDesktopCallbackOncePerEventUntilRemoved) {
    int launches = 0;
    int terminations = 0;
    auto launchToken = center.observeLaunch([&] { ++launches; });
    auto terminationToken = center.observeTermination([&] { ++terminations; });

    workspace.launch(mail);
    workspace.launch(editor);
    EXPECT_EQ(launches, 0) << "never inside the desktop's own event handling";
    scheduler.runPending();
    EXPECT_EQ(launches, 2);

    // This termination is queued before the launch observer is removed and must survive it:
    // launches stays at 2 while terminations reaches 1.
    workspace.terminate(mail);
    // Removed while its call waits: the queued call is dropped too.
    workspace.launch(anonymous);
    center.removeObservation(launchToken);
    scheduler.runPending();
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(terminations, 1);
}

TEST_F(CenterFixture, StreamsBufferEverythingUntilTakenAndDeliverInOrder) {
    auto activations = center.activationEvents();
    workspace.activate(mail);
    workspace.activate(editor);
    workspace.activate(mail);
    EXPECT_EQ(activations->bufferedCount(), 3u);
    // Takes the oldest of the three, which leaves editor and mail for the handler set next.
    EXPECT_EQ(activations->takeNext(), mail);

    QList<ApplicationInfo> handled;
    // Setting a handler does not call it on the spot; the backlog is handed over when the
    // scheduler runs.
    activations->setHandler([&](const ApplicationInfo &application) { handled.append(application); });
    EXPECT_TRUE(handled.isEmpty());
    scheduler.runPending();
    EXPECT_EQ(handled, (QList{editor, mail}));
}

TEST_F(CenterFixture, StreamsAreIndependentAndTheirObservationEndsWithThem) {
    auto first = center.launchEvents();
    auto second = center.launchEvents();
    auto terminations = center.terminationEvents();
    workspace.launch(mail);
    EXPECT_EQ(first->bufferedCount(), 1u);
    EXPECT_EQ(second->bufferedCount(), 1u);
    EXPECT_EQ(terminations->bufferedCount(), 0u);

    // Two ways to end a stream: finish() keeps the object and reset() destroys it. The launch that
    // follows must reach neither.
    second->finish();
    first.reset();
    workspace.launch(editor);
    // The count drops from 1 to 0: the earlier mail event is discarded and the editor's is not
    // added.
    EXPECT_EQ(second->bufferedCount(), 0u);
    EXPECT_TRUE(second->isFinished());
}

// A desktop follows what is observed only while somebody observes it: it hears of the first observer and the last.
TEST_F(CenterFixture, TheWorkspaceHearsWhenAnEventGainsItsFirstObserverAndLosesItsLast) {
    using Event = Workspace::Event;
    auto activations = center.activationEvents();
    auto wait = center.waitForAppActivation(QStringLiteral("org.example.Mail"), std::nullopt, [](const auto &) {});
    auto launches = center.observeLaunch([] {});
    // Three observers but two entries: the wait joins an event that the stream already observes,
    // so the workspace is not told again.
    EXPECT_EQ(workspace.observedChanges(), (QList<std::pair<Event, bool>>{{Event::didActivateApplication, true},
                                                                          {Event::didLaunchApplication, true}}));
    activations.reset();
    EXPECT_EQ(workspace.observedChanges().size(), 2) << "the wait still observes";
    workspace.activate(mail);
    scheduler.runPending();
    EXPECT_FALSE(wait.isWaiting());
    // Completing the wait released the last activation observer. The launch observer is still
    // there, so this is the newest entry.
    EXPECT_EQ(workspace.observedChanges().last(), (std::pair{Event::didActivateApplication, false}));

    // A token that outlives its workspace ends quietly.
    auto gone = std::make_unique<FakeWorkspace>();
    auto token = gone->observe(Event::didTerminateApplication, [](const auto &) {});
    gone.reset();
    token.cancel();
    EXPECT_FALSE(token.isActive());
}

TEST_F(CenterFixture, AHandlerMayEndItsOwnStream) {
    auto stream = center.launchEvents();
    int calls = 0;
    stream->setHandler([&](const ApplicationInfo &) {
        ++calls;
        // Destroys the stream from inside its own handler. Delivery must not touch the stream
        // afterwards, and the second queued launch has to be dropped.
        stream.reset();
    });
    workspace.launch(mail);
    workspace.launch(editor);
    scheduler.runPending();
    EXPECT_EQ(calls, 1);
}

TEST_F(CenterFixture, WaitReturnsTheFirstExactMatchAndSkipsOthers) {
    // The outer optional is empty until the wait completes; the inner one is empty when it ended
    // without an application.
    std::optional<std::optional<ApplicationInfo>> result;
    auto wait =
        center.waitForAppLaunch(QStringLiteral("org.example.Mail"), 5s, [&](const auto &value) { result = value; });

    // Four near misses: no identifier, different case, surrounding spaces, another application.
    // Matching neither folds case nor trims.
    workspace.launch(anonymous);
    workspace.launch(makeApplication(30, QStringLiteral("org.example.mail")));
    workspace.launch(makeApplication(31, QStringLiteral(" org.example.Mail ")));
    workspace.launch(editor);
    scheduler.advance(1s);
    EXPECT_FALSE(result);

    workspace.launch(mail);
    // Also matches, but differs from mail in its first value, 40 against 20, so the comparison
    // below proves that the first match won.
    workspace.launch(makeApplication(40, QStringLiteral("org.example.Mail")));
    scheduler.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, mail);
    EXPECT_FALSE(wait.isWaiting());
    // Goes past the 5 s limit, at 11 s in total, to show that the time-out does not complete the
    // wait a second time.
    scheduler.advance(10s);
    EXPECT_EQ(*result, mail) << "completes once";
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(CenterFixture, WaitIgnoresWhatAlreadyRunsAndTimesOut) {
    // Mail is both running and activated before the wait starts; only events raised after that
    // count.
    workspace.setRunningApplications({mail});
    workspace.activate(mail);
    std::optional<std::optional<ApplicationInfo>> result;
    auto wait =
        center.waitForAppActivation(QStringLiteral("org.example.Mail"), 2s, [&](const auto &value) { result = value; });
    // Probes the edge of the 2 s limit: still waiting at 1999 ms, ended at exactly 2000 ms.
    scheduler.advance(1999ms);
    EXPECT_FALSE(result);
    scheduler.advance(1ms);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);

    // After the time-out a matching event changes nothing.
    workspace.activate(mail);
    scheduler.runPending();
    EXPECT_FALSE(*result);
}

TEST_F(CenterFixture, AWaitWithoutTimeOutLastsUntilCancelled) {
    std::optional<std::optional<ApplicationInfo>> result;
    auto wait = center.waitForAppLaunch(QStringLiteral("org.example.Mail"), std::nullopt,
                                        [&](const auto &value) { result = value; });
    // Without a limit no timer is queued at all.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(std::chrono::hours(24));
    EXPECT_FALSE(result);
    EXPECT_TRUE(wait.isWaiting());
    // Cancelling completes the wait at once with an empty value, without a run of the scheduler.
    wait.cancel();
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);

    // Cancelled: the observation is gone.
    workspace.launch(mail);
    scheduler.runPending();
    EXPECT_FALSE(*result);
}

TEST_F(CenterFixture, AnAbandonedWaitNeverCompletes) {
    bool completed = false;
    {
        auto wait =
            center.waitForAppLaunch(QStringLiteral("org.example.Mail"), 1s, [&](const auto &) { completed = true; });
        // The match is raised but not yet delivered when the wait leaves scope. Unlike cancel(),
        // destruction reports nothing, so both this match and the 1 s time-out must be dropped.
        workspace.launch(mail);
    }
    scheduler.advance(2s);
    EXPECT_FALSE(completed);
}

TEST_F(CenterFixture, ACompletionMayDropItsOwnWait) {
    // Held in an optional so that the completion can destroy the wait while it is being called.
    std::optional<ApplicationWait> wait;
    int completions = 0;
    wait = center.waitForAppLaunch(QStringLiteral("org.example.Mail"), 1s, [&](const auto &) {
        ++completions;
        wait.reset();
    });
    workspace.launch(mail);
    workspace.launch(mail);
    // Runs past the second match and the 1 s limit, either of which would raise the count to 2 if
    // it outlived the wait.
    scheduler.advance(2s);
    EXPECT_EQ(completions, 1);
}

/*
 * Drives the dashboard model without a window or a real clock: a manual scheduler decides when
 * queued work and timers run, and a recording checker answers the model's calls and logs them.
 * Each test builds a model from the fixture's configuration, sets it going, then compares the
 * checker's log with what the model stored or reported. While holdsAnswers is set, answers wait
 * for releaseNext or releaseAll, so a test can look at a pass that is half done. Passes begun by a
 * policy or trigger, and requests, need a scheduler turn; refreshAll and openSettings act during
 * the call.
 */
#include "permissions_dashboard/permissions_dashboard_model.h"
#include "permissions_dashboard/testing/dashboard_doubles.h"

#include "foundation/manual_scheduler.h"
#include "grantel/testing/recording_permission_checker.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using grantel::PermissionCapability;
using grantel::PermissionError;
using grantel::PermissionOpenSettingsOutcome;
using grantel::PermissionOperationResult;
using grantel::PermissionRequestOptions;
using grantel::PermissionStatus;
using grantel::PermissionStatusResult;
using grantel::PermissionType;
using Kind = PermissionType::Kind;
using Item = PermissionsDashboardItem;
using Policy = PermissionsDashboardRefreshPolicy;
using OpenSettingsResult = PermissionOperationResult<PermissionOpenSettingsOutcome>;

// Googletest builds a new fixture for each test, so logs and scripted answers never carry over.
// Models are locals of the test bodies and are therefore destroyed before the scheduler and
// checker they work with.
class PermissionsDashboardModelTest : public ::testing::Test {
protected:
    foundation::ManualScheduler scheduler;
    // Shared ownership lets the model's configuration hold the checker while the test keeps
    // scripting it and reading its log.
    std::shared_ptr<grantel::doubles::RecordingPermissionChecker> checker =
        std::make_shared<grantel::doubles::RecordingPermissionChecker>();
    // Has to stay declared above items, whose initialisers read it; members are initialised in
    // declaration order.
    DashboardLocalization localization{std::make_shared<KeyStringLookup>(), QStringLiteral("Shared"),
                                       std::make_shared<doubles::MapStringLookup>()};
    // Tests pick these by index, so a new order would change their meaning: 0 accessibility, 1
    // screen recording, 2 notifications, 3 camera.
    QList<Item> items = {Item::fromKeys(Kind::accessibility, localization),
                         Item::fromKeys(Kind::screenRecording, localization),
                         Item::fromKeys(Kind::notifications, localization), Item::fromKeys(Kind::camera, localization)};
    // Filled only by tests that install an onError handler writing to it, in call order.
    QList<std::pair<PermissionType, PermissionError>> handledErrors;

    // The manual default keeps a model silent until the test asks for a reading, so counts in the
    // log come from the test's own calls. The policy is set by name after the aggregate, whose
    // last four members start empty.
    PermissionsDashboardModel::Configuration configuration(Policy policy = Policy::manual()) {
        PermissionsDashboardModel::Configuration result{
            items, checker, localization, PermissionsDashboardCopy::makeDefaultCopy(localization), {}, {}, {}, {}};
        result.refreshPolicy = policy;
        return result;
    }

    // Reduces items to their types so that a whole list, order and repeats included, can be
    // compared with the checker's log.
    static QList<PermissionType> typesOf(const QList<Item> &list) {
        QList<PermissionType> types;
        for (const auto &item : list) {
            types.append(item.id);
        }
        return types;
    }
};

TEST_F(PermissionsDashboardModelTest, beforeAnyReadingRowsShowUnknownOrUnsupported) {
    PermissionsDashboardModel model(configuration(), scheduler);
    EXPECT_EQ(model.currentStatus(items[0]), PermissionStatusResult::success(PermissionStatus::unknown));
    // With nothing stored, the fallback depends on the type: accessibility reads as unknown, while
    // camera is already unsupported and carries its own capability.
    EXPECT_EQ(model.currentStatus(items[3]),
              PermissionStatusResult::unsupported(PermissionType(Kind::camera).capability()));
}

TEST_F(PermissionsDashboardModelTest, aPassAsksEveryItemInOrderOneAtATimeAndStoresEachAnswerAtOnce) {
    // Set before the pass starts, so the pass stops at its first question and can be stepped one
    // answer at a time.
    checker->holdsAnswers = true;
    checker->setStatus(Kind::accessibility, PermissionStatus::granted);
    checker->statuses.insert(Kind::camera, PermissionStatusResult::unsupported({}));
    checker->statuses.insert(Kind::notifications, PermissionStatusResult::failure(PermissionError::apiUnavailable));
    auto config = configuration();
    // Hidden items are asked too.
    config.showsItem = [](const Item &item, const auto &) { return item.id != PermissionType(Kind::camera); };
    PermissionsDashboardModel model(config, scheduler);
    int changes = 0;
    auto token = model.observeChanges([&] { ++changes; });
    bool done = false;
    model.refreshAll([&] { done = true; });

    // Four items are waiting, yet one question is out: the pass does not send its questions in
    // parallel.
    EXPECT_EQ(checker->statusChecks(), QList<PermissionType>{Kind::accessibility});
    // One release does two things: it stores the accessibility answer, and it lets the pass ask
    // for screen recording, which brings the log to two.
    checker->releaseNext();
    EXPECT_EQ(model.storedStatus(Kind::accessibility), PermissionStatusResult::success(PermissionStatus::granted));
    EXPECT_EQ(changes, 1) << "each answer is shown as it arrives";
    EXPECT_EQ(checker->statusChecks().size(), 2) << "the next item is asked only after the previous answer";
    // Each answer makes the pass ask the next question, so this also has to answer questions that
    // come up while it is releasing.
    checker->releaseAll();

    EXPECT_TRUE(done);
    // Comparing whole lists proves the order and also that no item was asked twice.
    EXPECT_EQ(checker->statusChecks(), typesOf(items));
    EXPECT_EQ(model.storedStatus(Kind::camera), PermissionStatusResult::unsupported({}));
    EXPECT_EQ(model.currentStatus(items[2]), PermissionStatusResult::failure(PermissionError::apiUnavailable))
        << "failed readings are stored and shown, never reported";
    EXPECT_FALSE(model.alertError());
}

TEST_F(PermissionsDashboardModelTest, statusChecksUseTheProvidersOptionsOrStandard) {
    auto config = configuration();
    PermissionsDashboardModel plain(config, scheduler);
    plain.refreshAll();
    for (const auto &call : checker->calls) {
        EXPECT_EQ(call.options, PermissionRequestOptions::standard());
    }
    // Drops the first model's standard calls, which would otherwise fail the prompting check
    // below.
    checker->calls.clear();
    config.statusOptionsProvider = [](const Item &) { return PermissionRequestOptions::prompting(); };
    PermissionsDashboardModel prompting(config, scheduler);
    prompting.refreshAll();
    // A loop over an empty log would pass without checking anything, so at least one call must
    // exist first.
    ASSERT_FALSE(checker->calls.isEmpty());
    for (const auto &call : checker->calls) {
        EXPECT_EQ(call.options, PermissionRequestOptions::prompting());
    }
}

TEST_F(PermissionsDashboardModelTest, manualPolicyReadsNothingUntilTriggered) {
    PermissionsDashboardModel model(configuration(Policy::manual()), scheduler);
    model.startRefreshing();
    // An hour of scheduler time would bring out any pass or repeating timer started by appearing.
    scheduler.advance(1h);
    EXPECT_TRUE(checker->calls.isEmpty());

    // Setting a new trigger while the dashboard is shown only queues a pass; it runs on the next
    // turn and asks the four items once.
    model.setRefreshTrigger(QUuid::createUuid());
    scheduler.runPending();
    EXPECT_EQ(checker->statusChecks().size(), items.size());

    model.setRefreshTrigger(std::nullopt);
    scheduler.runPending();
    EXPECT_EQ(checker->statusChecks().size(), items.size()) << "clearing the trigger reads nothing";
}

TEST_F(PermissionsDashboardModelTest, onAppearReadsOncePerAppearanceAndATriggerAlreadySetAddsAPass) {
    PermissionsDashboardModel model(configuration(Policy::onAppear()), scheduler);
    model.startRefreshing();
    EXPECT_TRUE(checker->calls.isEmpty()) << "the pass starts on the next turn";
    scheduler.runPending();
    EXPECT_EQ(checker->statusChecks().size(), items.size());
    // Unlike an interval policy, no timer is left behind after the first pass, so the count stays
    // at 4 for the whole hour.
    scheduler.advance(1h);
    EXPECT_EQ(checker->statusChecks().size(), items.size());

    model.stopRefreshing();
    model.setRefreshTrigger(QUuid::createUuid());
    scheduler.runPending();
    EXPECT_EQ(checker->statusChecks().size(), items.size()) << "a trigger changed while hidden waits";
    // Appearing again queues two separate passes, one for the appearance and one for the trigger
    // set while hidden. With four items the log goes from 4 to 4 + 4 + 4 = 12; the two are not
    // merged.
    model.startRefreshing();
    scheduler.runPending();
    EXPECT_EQ(checker->statusChecks().size(), 3 * items.size()) << "the appear pass and the trigger pass";
}

TEST_F(PermissionsDashboardModelTest, anAppearPassFinishesAfterTheDashboardDisappears) {
    checker->holdsAnswers = true;
    PermissionsDashboardModel model(configuration(Policy::onAppear()), scheduler);
    model.startRefreshing();
    scheduler.runPending();
    // Only the first question is out at this moment. Stopping must not cut the pass short, so
    // releasing the answers still carries it through all four items.
    model.stopRefreshing();
    checker->releaseAll();
    EXPECT_EQ(checker->statusChecks().size(), items.size());
}

TEST_F(PermissionsDashboardModelTest, intervalLoopsWhileShownAndEndsAfterTheRunningPass) {
    checker->holdsAnswers = true;
    PermissionsDashboardModel model(configuration(Policy::interval(10s)), scheduler);
    model.startRefreshing();
    scheduler.runPending();
    checker->releaseAll();
    EXPECT_EQ(checker->statusChecks().size(), items.size());
    // The wait begins once the first pass has been answered, here at time zero, so ten seconds
    // later the second pass starts and the log grows from 4 to 8.
    scheduler.advance(10s);
    checker->releaseAll();
    EXPECT_EQ(checker->statusChecks().size(), 2 * items.size());

    scheduler.advance(10s); // a third pass starts and is still waiting for its answers
    // Makes sure the stop below really lands in the middle of a pass; without held answers the
    // test would only show that an idle loop ends.
    ASSERT_GT(checker->heldCount(), 0);
    model.stopRefreshing();
    checker->releaseAll();
    EXPECT_EQ(checker->statusChecks().size(), 3 * items.size()) << "the running pass finishes";
    // A minute has room for six more rounds of ten seconds, so a loop that survived the stop would
    // show up in the count.
    scheduler.advance(1min);
    EXPECT_EQ(checker->statusChecks().size(), 3 * items.size()) << "and nothing follows it";
}

TEST_F(PermissionsDashboardModelTest, appearingAgainKeepsOneLoopAndTooShortIntervalsAreLengthened) {
    PermissionsDashboardModel model(configuration(Policy::interval(0s)), scheduler);
    model.startRefreshing();
    // The second start replaces the loop queued by the first. If both lived, the next turn would
    // log 8 checks instead of 4.
    model.startRefreshing();
    scheduler.runPending();
    EXPECT_EQ(checker->statusChecks().size(), items.size()) << "the first loop was cancelled before it ran";
    // Stops one millisecond before the minimum and then steps onto it, which pins the exact moment
    // at which an interval of zero is raised to. A pass on every turn would fail the first check.
    scheduler.advance(PermissionsDashboardModel::minimumRefreshInterval - 1ms);
    EXPECT_EQ(checker->statusChecks().size(), items.size());
    scheduler.advance(1ms);
    EXPECT_EQ(checker->statusChecks().size(), 2 * items.size());
}

TEST_F(PermissionsDashboardModelTest, aRequestShowsItsFlightIgnoresRepeatsAndStoresAFreshReading) {
    checker->holdsAnswers = true;
    // The request answers granted while a status check answers denied. The two differ on purpose,
    // so the stored value shows which of them the model kept.
    checker->requestResults.insert(Kind::accessibility, PermissionStatusResult::success(PermissionStatus::granted));
    checker->setStatus(Kind::accessibility, PermissionStatus::denied);
    auto config = configuration();
    config.requestOptionsProvider = [](const Item &) { return PermissionRequestOptions::prompting(); };
    PermissionsDashboardModel model(config, scheduler);

    model.request(items[0]);
    // The flag is up as soon as request returns, before the scheduler has sent anything. That is
    // how the second call below can be recognised as a repeat and dropped.
    EXPECT_TRUE(model.isRequesting(Kind::accessibility));
    model.request(items[0]);
    scheduler.runPending();
    ASSERT_EQ(checker->requests(), QList<PermissionType>{Kind::accessibility}) << "one flow per permission";
    EXPECT_EQ(checker->calls.last().options, PermissionRequestOptions::prompting());

    // A flow waits for two answers in turn, the request's and then a new status check. The flag
    // covers both, so it is still set between the two releases.
    checker->releaseNext(); // the request's answer
    EXPECT_TRUE(model.isRequesting(Kind::accessibility)) << "still waiting for the fresh reading";
    checker->releaseNext(); // the reading
    EXPECT_FALSE(model.isRequesting(Kind::accessibility));
    EXPECT_EQ(model.storedStatus(Kind::accessibility), PermissionStatusResult::success(PermissionStatus::denied))
        << "the request's own answer is never stored";
}

TEST_F(PermissionsDashboardModelTest, requestOutcomesLeadToSettingsOrAnAlert) {
    // Unsupported is not treated as an error: the model opens the settings for that permission
    // instead. A failure has nowhere to lead, so it becomes the alert.
    checker->requestResults.insert(Kind::screenRecording, PermissionStatusResult::unsupported({}));
    checker->requestResults.insert(Kind::notifications,
                                   PermissionStatusResult::failure(PermissionError::apiUnavailable));
    PermissionsDashboardModel model(configuration(), scheduler);

    model.request(items[1]);
    scheduler.runPending();
    EXPECT_EQ(checker->openedSettings, QList<PermissionType>{Kind::screenRecording});
    EXPECT_FALSE(model.alertError());

    model.request(items[2]);
    scheduler.runPending();
    EXPECT_EQ(model.alertError(), PermissionError::apiUnavailable);
    EXPECT_EQ(model.alertMessage(), model.configuration().copy.errorApiUnavailable);
    // Both flows end with one status check for their own type, even after an unsupported or failed
    // request, and no other item is read.
    EXPECT_EQ(checker->statusChecks(), (QList<PermissionType>{Kind::screenRecording, Kind::notifications}));
    EXPECT_FALSE(model.isRequesting(Kind::notifications));

    model.dismissAlert();
    EXPECT_FALSE(model.alertError());
    EXPECT_FALSE(model.alertMessage());
}

// One scripted answer to an open-settings call and the error the model should report for it;
// reported is empty where the answer is no failure.
struct OpenSettingsCase {
    const char *name;
    OpenSettingsResult result;
    std::optional<PermissionError> reported;
    // Googletest finds this through argument-dependent lookup and prints the case's name in
    // failure messages instead of the bytes of the struct.
    friend void PrintTo(const OpenSettingsCase &value, std::ostream *out) { *out << value.name; }
};

class OpenSettingsTest : public PermissionsDashboardModelTest,
                         public ::testing::WithParamInterface<OpenSettingsCase> {};

// The unsupported answer carries no error of its own, so the model has to supply urlUnavailable; a
// failure is passed on unchanged. The names become test name suffixes, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OpenSettingsTest,
    ::testing::Values(
        OpenSettingsCase{"opened", OpenSettingsResult::success(PermissionOpenSettingsOutcome::opened), std::nullopt},
        OpenSettingsCase{"explained", OpenSettingsResult::success(PermissionOpenSettingsOutcome::explained),
                         std::nullopt},
        OpenSettingsCase{"unsupported", OpenSettingsResult::unsupported({}), PermissionError::urlUnavailable},
        OpenSettingsCase{"failed", OpenSettingsResult::failure(PermissionError::openFailed),
                         PermissionError::openFailed}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(OpenSettingsTest, reportsFailuresAsTheAlertOrToTheHandler) {
    checker->openSettingsResults.insert(Kind::accessibility, GetParam().result);
    // Two models share the checker and the same scripted answer; they differ only in whether
    // onError is set, which decides where the error goes.
    PermissionsDashboardModel alerting(configuration(), scheduler);
    alerting.openSettings(Kind::accessibility);
    EXPECT_EQ(alerting.alertError(), GetParam().reported);

    auto config = configuration();
    config.onError = [this](const PermissionType &type, PermissionError error) { handledErrors.append({type, error}); };
    PermissionsDashboardModel handled(config, scheduler);
    handled.openSettings(Kind::accessibility);
    EXPECT_FALSE(handled.alertError()) << "with a handler no alert is shown";
    // With a handler a failure arrives exactly once, with its type. For opened and explained the
    // handler must not be called at all.
    if (GetParam().reported) {
        ASSERT_EQ(handledErrors.size(), 1);
        EXPECT_EQ(handledErrors[0].first, PermissionType(Kind::accessibility));
        EXPECT_EQ(handledErrors[0].second, *GetParam().reported);
    } else {
        EXPECT_TRUE(handledErrors.isEmpty());
    }
}

TEST_F(PermissionsDashboardModelTest, aLaterErrorReplacesTheOneShown) {
    // The two calls fail with different errors, openFailed and then urlUnavailable, so the alert
    // shows whether the first or the last one was kept. There is no queue: the message changes
    // along with the error.
    checker->openSettingsResults.insert(Kind::accessibility, OpenSettingsResult::failure(PermissionError::openFailed));
    checker->openSettingsResults.insert(Kind::camera, OpenSettingsResult::unsupported({}));
    PermissionsDashboardModel model(configuration(), scheduler);
    model.openSettings(Kind::accessibility);
    model.openSettings(Kind::camera);
    EXPECT_EQ(model.alertError(), PermissionError::urlUnavailable);
    EXPECT_EQ(model.alertMessage(), model.configuration().copy.errorUrlUnavailable);
}

TEST_F(PermissionsDashboardModelTest, visibleGroupsDropEmptyGroupsAndFollowShowsItem) {
    auto config = configuration();
    // Hides a row only when its reading has the value granted. A result without a value keeps its
    // row.
    config.showsItem = [](const Item &, const PermissionStatusResult &status) {
        return !(status.value() && *status.value() == PermissionStatus::granted);
    };
    PermissionsDashboardModel model(config, scheduler);
    auto groups = model.visibleGroups();
    ASSERT_EQ(groups.size(), 3);

    // The new answer reaches the groups only through refreshAll. The filter then hides
    // accessibility, its group has no rows left, and three groups become two.
    checker->setStatus(Kind::accessibility, PermissionStatus::granted);
    model.refreshAll();
    groups = model.visibleGroups();
    ASSERT_EQ(groups.size(), 2) << "the required group lost its only row";
    EXPECT_EQ(groups[0].id, u"recommended");

    config.itemGroups = QList<PermissionsDashboardItemGroup>{
        {QStringLiteral("mine"), std::nullopt, {items[0]}},
        {QStringLiteral("theirs"), std::nullopt, {items[2]}},
    };
    // A new model starts without readings, so it must refresh before the filter can see the grant.
    // Then "mine" loses accessibility and drops out, "theirs" keeps notifications, and screen
    // recording and camera belong to neither.
    PermissionsDashboardModel explicitGroups(config, scheduler);
    explicitGroups.refreshAll();
    groups = explicitGroups.visibleGroups();
    ASSERT_EQ(groups.size(), 1) << "explicit groups replace grouping, and items in no group are not shown";
    EXPECT_EQ(groups[0].id, u"theirs");
}

TEST_F(PermissionsDashboardModelTest, workStartedByAModelThatIsGoneStopsQuietly) {
    checker->holdsAnswers = true;
    // Held by pointer so that the test can destroy the model while its work is still under way.
    auto model = std::make_unique<PermissionsDashboardModel>(configuration(Policy::interval(1s)), scheduler);
    model->startRefreshing();
    scheduler.runPending();
    model->request(items[1]);
    // At this point one status question is out and the request is queued but has not run. Neither
    // may touch the model from here on.
    model.reset();
    // Delivers the answer to a pass whose model no longer exists. A pass that went on would ask
    // for the next item and raise the count above 1.
    checker->releaseAll();
    scheduler.advance(10s);
    checker->releaseAll();
    EXPECT_EQ(checker->statusChecks().size(), 1) << "the pass stopped with the model";
    // Nothing may stay queued: neither the request nor a next round of the one-second loop.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

} // namespace
} // namespace sorvel

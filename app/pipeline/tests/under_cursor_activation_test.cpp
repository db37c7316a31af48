#include "pipeline/under_cursor_activation.h"

#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using Reason = RunningApplicationActivationSkipReason;
using Outcome = RunningApplicationActivationOutcome;

class FixedHitTest final : public tavlo::WindowHitTestProvider {
public:
    explicit FixedHitTest(tavlo::WindowHitTestResult result) : m_result(std::move(result)) {}
    tavlo::WindowHitTestResult hitTest(tavlo::Point) const override {
        ++calls;
        return m_result;
    }
    mutable int calls = 0;

private:
    tavlo::WindowHitTestResult m_result;
};

class RecordingActivator final : public RunningApplicationActivating {
public:
    Outcome activate(qint32 processIdentifier) override {
        activated.append(processIdentifier);
        return Outcome::activated();
    }
    QList<qint32> activated;
};

tavlo::WindowHitTestResult windowOf(qint32 pid, std::optional<QString> bundleIdentifier) {
    tavlo::WindowSnapshot snapshot;
    snapshot.ownerPID = pid;
    snapshot.ownerBundleID = std::move(bundleIdentifier);
    return tavlo::WindowHitTestResult::found(snapshot);
}

struct CoordinatorCase {
    const char *name;
    tavlo::WindowHitTestResult hit;
    Outcome expected;
};

class UnderCursorCoordinatorTest : public ::testing::TestWithParam<CoordinatorCase> {};

TEST_P(UnderCursorCoordinatorTest, AnswersForTheWindowAtThePoint) {
    auto activator = std::make_shared<RecordingActivator>();
    UnderCursorCoordinator coordinator(std::make_shared<FixedHitTest>(GetParam().hit), activator,
                                       [] { return std::optional<QString>(QStringLiteral("org.kde.kate")); });
    EXPECT_EQ(coordinator.activate({10, 10}), GetParam().expected);
    EXPECT_EQ(activator->activated.size(), GetParam().expected.kind() == Outcome::Kind::activated ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnderCursorCoordinatorTest,
    ::testing::Values(
        CoordinatorCase{"Frontmost", windowOf(10, QStringLiteral("org.kde.kate")),
                        Outcome::skipped(Reason::sameAsCurrentApplication)},
        CoordinatorCase{"Other", windowOf(20, QStringLiteral("firefox")), Outcome::activated()},
        CoordinatorCase{"NoId", windowOf(30, std::nullopt), Outcome::skipped(Reason::missingBundleIdentifier)},
        CoordinatorCase{"EmptyDesktop",
                        tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::noWindowAtPoint),
                        Outcome::skipped(Reason::noWindowAtPoint)},
        CoordinatorCase{"NoList", tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::listUnavailable),
                        Outcome::skipped(Reason::windowListUnavailable)},
        CoordinatorCase{
            "NoOwner", tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::missingOwnerProcessIdentifier),
            Outcome::skipped(Reason::missingOwnerProcessIdentifier)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnderCursorActivatorTest, SwitchedOffSkipsWithoutHitTesting) {
    auto hitTest = std::make_shared<FixedHitTest>(windowOf(20, QStringLiteral("firefox")));
    auto activator = std::make_shared<RecordingActivator>();
    bool enabled = false;
    UnderCursorActivator underCursor([&] { return enabled; }, [] { return std::optional<QString>(); }, hitTest,
                                     activator);
    EXPECT_EQ(underCursor.activate({1, 1}), Outcome::skipped(Reason::activationDisabled));
    EXPECT_EQ(hitTest->calls, 0);
    enabled = true;
    EXPECT_EQ(underCursor.activate({1, 1}), Outcome::activated());
    EXPECT_EQ(activator->activated, QList<qint32>{20});
}

TEST(WorkspaceRunningApplicationActivatorTest, OnlyARunningApplicationIsActivated) {
    runtime::testing::FakeWorkspace workspace;
    auto ended = runtime::testing::makeApplication(200, QStringLiteral("xterm"));
    ended.isTerminated = true;
    workspace.setRunningApplications({runtime::testing::makeApplication(100, QStringLiteral("org.kde.kate")), ended});
    QList<qint32> asked;
    bool answer = true;
    WorkspaceRunningApplicationActivator activator(std::make_shared<runtime::WorkspaceApplicationQuery>(workspace),
                                                   [&](qint32 pid) {
                                                       asked.append(pid);
                                                       return answer;
                                                   });
    EXPECT_EQ(activator.activate(300), Outcome::skipped(Reason::applicationNotFound));
    EXPECT_EQ(activator.activate(200), Outcome::skipped(Reason::applicationTerminated));
    EXPECT_EQ(activator.activate(100), Outcome::activated());
    answer = false;
    EXPECT_EQ(activator.activate(100), Outcome::failed());
    EXPECT_EQ(asked, (QList<qint32>{100, 100}));
}

TEST(RunningApplicationActivationSkipReasonTest, RawValuesAreTheCaseNames) {
    EXPECT_EQ(skipReasonFromRawValue(QStringLiteral("noWindowAtPoint")), Reason::noWindowAtPoint);
    EXPECT_EQ(rawValue(Reason::sameAsCurrentApplication), QStringLiteral("sameAsCurrentApplication"));
    EXPECT_EQ(skipReasonFromRawValue(QStringLiteral("NoWindowAtPoint")), std::nullopt);
    for (int value = 0; value <= int(Reason::noWindowAtPoint); ++value) {
        const auto reason = static_cast<Reason>(value);
        EXPECT_EQ(skipReasonFromRawValue(rawValue(reason)), reason);
    }
}

} // namespace
} // namespace sorvel

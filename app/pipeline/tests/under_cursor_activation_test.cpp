/*
 * Checks, without a desktop, how a point on the screen becomes a request to bring a window
 * forward, and when that request is skipped. Scripted doubles stand in at both ends: one supplies
 * the hit test's answer, the others record what is asked of the activator or the desktop. The
 * tests climb down the same path: first the coordinator's choice for a hit, then the on/off switch
 * in front of it, then the check against the running applications just before the desktop is
 * asked. Skip reasons are the shared vocabulary, so their text form is tested last.
 */
#include "pipeline/under_cursor_activation.h"

#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"
#include "tavlo/window_hit_test.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using Reason = RunningApplicationActivationSkipReason;
using Outcome = RunningApplicationActivationOutcome;

// Ignores the point it is given, so a test picks its case by the result passed in, not by
// coordinates.
class FixedHitTest final : public tavlo::WindowHitTestProvider {
public:
    explicit FixedHitTest(tavlo::WindowHitTestResult result) : m_result(std::move(result)) {}
    tavlo::WindowHitTestResult hitTest(tavlo::Point) const override {
        ++calls;
        return m_result;
    }
    // Mutable because hitTest is const; the count lets a test prove that no hit test took place.
    mutable int calls = 0;

private:
    tavlo::WindowHitTestResult m_result;
};

class RecordingActivator final : public RunningApplicationActivating {
public:
    // Reports success every time, so a skip seen by a test that uses this double was decided
    // before the activator was reached.
    Outcome activate(qint32 processIdentifier, std::optional<quint32> window) override {
        activated.append({processIdentifier, window});
        return Outcome::activated();
    }
    QList<std::pair<qint32, std::optional<quint32>>> activated;
};

// Builds a successful hit; snapshot fields not set here keep their defaults. Leaving out the id
// gives a window that can be told apart only by its application.
tavlo::WindowHitTestResult windowOf(qint32 pid, std::optional<QString> bundleIdentifier,
                                    std::optional<quint32> id = std::nullopt) {
    tavlo::WindowSnapshot snapshot;
    snapshot.ownerPID = pid;
    snapshot.id = id;
    snapshot.ownerBundleID = std::move(bundleIdentifier);
    return tavlo::WindowHitTestResult::found(snapshot);
}

struct CoordinatorCase {
    const char *name;
    tavlo::WindowHitTestResult hit;
    // The window with the focus; none: the desktop cannot tell, and the frontmost application stands for it.
    std::optional<quint32> active;
    Outcome expected;
    // Last and defaulted so that a row can leave it out. Passing std::nullopt is different from
    // omitting it: it means that no frontmost application is known.
    std::optional<QString> frontmost = QStringLiteral("org.kde.kate");
};

class UnderCursorCoordinatorTest : public ::testing::TestWithParam<CoordinatorCase> {};

TEST_P(UnderCursorCoordinatorTest, AnswersForTheWindowAtThePoint) {
    auto activator = std::make_shared<RecordingActivator>();
    UnderCursorCoordinator coordinator(
        std::make_shared<FixedHitTest>(GetParam().hit), activator,
        [frontmost = GetParam().frontmost] { return frontmost; }, [active = GetParam().active] { return active; });
    const auto answer = coordinator.activateWindowAt({10, 10});
    EXPECT_EQ(answer.result, GetParam().expected);
    const bool activated = GetParam().expected.kind() == Outcome::Kind::activated;
    // A skip must leave the activator untouched, not merely return the right reason. This has to
    // be an ASSERT, because front() below needs an element.
    ASSERT_EQ(activator->activated.size(), activated ? 1 : 0);
    if (activated) {
        // The very window under the point, not just its application.
        EXPECT_EQ(activator->activated.front().second, GetParam().hit.snapshot()->id);
        EXPECT_EQ(answer.window, GetParam().hit.snapshot()->id);
    }
}

// The focused window's id, where known, outranks the application: with 7 active, a hit on window 7
// is skipped, while window 8 of the same org.kde.kate is activated. With no active window, equal
// application names are enough to skip. NoIdNorActiveWindow guards the edge of that fallback,
// since two empty optionals compare equal and a plain comparison would skip it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnderCursorCoordinatorTest,
    ::testing::Values(
        CoordinatorCase{"Frontmost", windowOf(10, QStringLiteral("org.kde.kate")), std::nullopt,
                        Outcome::skipped(Reason::sameAsCurrentApplication)},
        CoordinatorCase{"ActiveWindow", windowOf(10, QStringLiteral("org.kde.kate"), 7), 7u,
                        Outcome::skipped(Reason::sameAsCurrentApplication)},
        // Two windows of the front application: the one under the pointer is not the one with the focus.
        CoordinatorCase{"OtherWindowOfTheFrontmost", windowOf(10, QStringLiteral("org.kde.kate"), 8), 7u,
                        Outcome::activated()},
        CoordinatorCase{"Other", windowOf(20, QStringLiteral("firefox"), 9), 7u, Outcome::activated()},
        // A window that names no application is brought forward all the same, and is never taken for a frontmost
        // application that names none either.
        CoordinatorCase{"NoId", windowOf(30, std::nullopt, 11), 7u, Outcome::activated()},
        CoordinatorCase{"NoIdNorActiveWindow", windowOf(0, std::nullopt, 11), std::nullopt, Outcome::activated(),
                        std::nullopt},
        CoordinatorCase{"EmptyDesktop",
                        tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::noWindowAtPoint),
                        std::nullopt, Outcome::skipped(Reason::noWindowAtPoint)},
        CoordinatorCase{"NoList", tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::listUnavailable),
                        std::nullopt, Outcome::skipped(Reason::windowListUnavailable)},
        CoordinatorCase{
            "NoOwner", tavlo::WindowHitTestResult::notFound(tavlo::WindowHitTestFailure::missingOwnerProcessIdentifier),
            std::nullopt, Outcome::skipped(Reason::missingOwnerProcessIdentifier)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnderCursorActivatorTest, SwitchedOffSkipsWithoutHitTesting) {
    auto hitTest = std::make_shared<FixedHitTest>(windowOf(20, QStringLiteral("firefox"), 5));
    auto activator = std::make_shared<RecordingActivator>();
    bool enabled = false;
    // The switch is captured by reference, so flipping the variable later affects this same
    // object; the activator has to ask again at each activation.
    UnderCursorActivator underCursor([&] { return enabled; }, [] { return std::optional<QString>(); }, hitTest,
                                     activator);
    EXPECT_EQ(underCursor.activate({1, 1}), Outcome::skipped(Reason::activationDisabled));
    EXPECT_EQ(hitTest->calls, 0);
    enabled = true;
    // Repeating the call with the switch on shows that the zero count above came from the switch,
    // not from a hit test that was never connected.
    EXPECT_EQ(underCursor.activate({1, 1}), Outcome::activated());
    ASSERT_EQ(activator->activated.size(), 1);
    EXPECT_EQ(activator->activated.front(), (std::pair<qint32, std::optional<quint32>>{20, 5u}));
}

class RecordingDesktop final : public WindowActivating {
public:
    bool requestActivation(qint32 processIdentifier, std::optional<quint32> window) override {
        // Recorded before answering, so a refused request still appears in the list.
        asked.append({processIdentifier, window});
        return answer;
    }
    std::optional<quint32> activeWindow() override { return active; }
    bool takesFocus(quint32) override { return true; }

    QList<std::pair<qint32, std::optional<quint32>>> asked;
    bool answer = true;
    std::optional<quint32> active;
};

TEST(WorkspaceRunningApplicationActivatorTest, OnlyARunningApplicationIsActivated) {
    runtime::testing::FakeWorkspace workspace;
    auto ended = runtime::testing::makeApplication(200, QStringLiteral("xterm"));
    // Still listed as running but marked as ended, which separates applicationTerminated from
    // applicationNotFound.
    ended.isTerminated = true;
    const auto pidless = runtime::testing::makeApplication(0, QStringLiteral("XClock"));
    workspace.setRunningApplications(
        {runtime::testing::makeApplication(100, QStringLiteral("org.kde.kate")), ended, pidless});
    // Window 42 leads to the application without a process id; 43, used below, is deliberately
    // left unmapped.
    workspace.setWindowApplication(42, pidless);
    auto desktop = std::make_shared<RecordingDesktop>();
    WorkspaceRunningApplicationActivator activator(std::make_shared<runtime::WorkspaceApplicationQuery>(workspace),
                                                   desktop);
    // A window does not rescue a process known to have ended, whereas the unknown process 300 does
    // pass when it comes with window 1.
    EXPECT_EQ(activator.activate(200, 2), Outcome::skipped(Reason::applicationTerminated));
    EXPECT_EQ(activator.activate(100, 3), Outcome::activated());
    // A client that never said its process is found through its window.
    EXPECT_EQ(activator.activate(0, 42), Outcome::activated());
    // A window seen under the pointer is a window, even where the running applications know nothing of it (yet).
    EXPECT_EQ(activator.activate(0, 43), Outcome::activated());
    EXPECT_EQ(activator.activate(300, 1), Outcome::activated());
    // Without a window, only a running application is asked for.
    EXPECT_EQ(activator.activate(300, std::nullopt), Outcome::skipped(Reason::applicationNotFound));
    // From here the desktop refuses, and the refusal must come back as failed, not as a skip.
    desktop->answer = false;
    EXPECT_EQ(activator.activate(100, std::nullopt), Outcome::failed());
    // Of the seven calls, five reach the desktop, in this order: the ended 200 and the windowless
    // 300 are missing, and the refused call is the final entry, its {} being an empty window.
    EXPECT_EQ(desktop->asked,
              (QList<std::pair<qint32, std::optional<quint32>>>{{100, 3u}, {0, 42u}, {0, 43u}, {300, 1u}, {100, {}}}));
}

TEST(RunningApplicationActivationSkipReasonTest, RawValuesAreTheCaseNames) {
    EXPECT_EQ(skipReasonFromRawValue(QStringLiteral("noWindowAtPoint")), Reason::noWindowAtPoint);
    EXPECT_EQ(rawValue(Reason::sameAsCurrentApplication), QStringLiteral("sameAsCurrentApplication"));
    // The lookup is case-sensitive: a capital N is enough to make the name unknown.
    EXPECT_EQ(skipReasonFromRawValue(QStringLiteral("NoWindowAtPoint")), std::nullopt);
    // Walks the enum by number, so a reason is covered only while its value lies between 0 and
    // noWindowAtPoint, and that range must have no gaps. A name that cannot be read back gives
    // nullopt and fails the comparison.
    for (int value = 0; value <= int(Reason::noWindowAtPoint); ++value) {
        const auto reason = static_cast<Reason>(value);
        EXPECT_EQ(skipReasonFromRawValue(rawValue(reason)), reason);
    }
}

} // namespace
} // namespace sorvel

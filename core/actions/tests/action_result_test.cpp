/*
 * Checks how an outcome is read from its attempts, what the error factories store and write, and
 * that results and attempts compare by case and payload. An outcome pairs a final result with the
 * list of attempts behind it, and questions about a fallback are answered from the attempt that
 * succeeded. Two constant steps, one of them marked as fallback, supply the attempts.
 */
#include "ordane/action_result.h"

#include <gtest/gtest.h>

namespace {

using namespace ordane;

const ActionStep primary{ActionMethod::appleScript(QStringLiteral("s"), true), {ActionPermission::automation}, false};
const ActionStep fallback{
    ActionMethod::keyEvent(103, ActionModifiers::secondaryFn()), {ActionPermission::accessibility}, true};

// Leaves the optional time of the attempt empty, as the outcome tests do not look at it.
ActionAttempt attempt(const ActionStep &step, ActionResult result) {
    return {step, std::move(result), std::nullopt};
}

TEST(ActionOutcome, findsTheSucceededAttemptAndWhetherAFallbackWasUsed) {
    const auto failed = ActionResult::failure(ActionError::internalError(QStringLiteral("x")));

    // The final result is a success, but without attempts there is no succeeded one to find, so
    // the answers come from the list and not from the result.
    const ActionOutcome empty{ActionResult::success(), {}};
    EXPECT_FALSE(empty.succeededAttempt());
    EXPECT_FALSE(empty.didUseFallback());
    EXPECT_FALSE(empty.fallbackMethod());
    EXPECT_TRUE(empty.attemptedSteps().isEmpty());

    // The failed first attempt stays in attemptedSteps, in the order tried, while the fallback
    // method comes from the second.
    const ActionOutcome viaFallback{ActionResult::success(),
                                    {attempt(primary, failed), attempt(fallback, ActionResult::success())}};
    EXPECT_TRUE(viaFallback.didUseFallback());
    EXPECT_EQ(viaFallback.fallbackMethod(), fallback.method);
    EXPECT_EQ(viaFallback.attemptedSteps(), (QList<ActionStep>{primary, fallback}));

    const ActionOutcome direct{ActionResult::success(), {attempt(primary, ActionResult::success())}};
    EXPECT_FALSE(direct.didUseFallback());
    EXPECT_FALSE(direct.fallbackMethod());

    // A fallback that was tried and failed does not count as used, and a skipped attempt is no
    // success.
    const ActionOutcome none{
        failed,
        {attempt(primary, ActionResult::skipped(ActionSkipReason::noFocusedWindow)), attempt(fallback, failed)}};
    EXPECT_FALSE(none.succeededAttempt());
    EXPECT_FALSE(none.didUseFallback());

    // With two successes the one at the end of the list is returned here, so a search that stopped
    // at the first match would fail.
    const ActionOutcome twice{ActionResult::success(),
                              {attempt(fallback, ActionResult::success()), attempt(primary, ActionResult::success())}};
    EXPECT_EQ(twice.succeededAttempt()->step, primary);
}

TEST(ActionError, factoriesWriteTheirFixedMessages) {
    const auto command = ActionError::commandFailed(QStringLiteral("/usr/bin/tool"), -1);
    EXPECT_EQ(command.debugDescription(), QStringLiteral("Command failed (-1): /usr/bin/tool"));
    EXPECT_EQ(command.status(), -1);
    EXPECT_EQ(command.path(), QStringLiteral("/usr/bin/tool"));
    EXPECT_EQ(ActionError::commandFailed(QStringLiteral("/p"), 1).debugDescription(),
              QStringLiteral("Command failed (1): /p"));

    // The script error number is kept as a field and left out of the message, which names only the
    // permission.
    const auto denied = ActionError::permissionDenied(ActionPermission::automation, -1743);
    EXPECT_EQ(denied.code(), ActionErrorCode::permissionDenied);
    EXPECT_EQ(denied.debugDescription(), QStringLiteral("Permission denied: automation"));
    EXPECT_EQ(denied.appleScriptErrorNumber(), -1743);
    EXPECT_EQ(ActionError::permissionDenied(ActionPermission::screenRecording).debugDescription(),
              QStringLiteral("Permission denied: screenRecording"));

    // The messages are the same, so the number has to take part in the comparison.
    EXPECT_NE(ActionError::appleScriptFailed(QStringLiteral("m"), 1),
              ActionError::appleScriptFailed(QStringLiteral("m"), 2));
    EXPECT_EQ(ActionError::notFound(QStringLiteral("m")).description(), QStringLiteral("m"));
    // what() gives the text as UTF-8, so a letter outside ASCII has to come through unharmed.
    EXPECT_STREQ(ActionError::openFailed(QStringLiteral("é")).what(), "é");
}

TEST(ActionResult, comparesCaseAndPayload) {
    EXPECT_EQ(ActionResult::success(), ActionResult::success());
    // Both are skips; the reason alone makes them differ.
    EXPECT_NE(ActionResult::skipped(ActionSkipReason::noFocusedWindow),
              ActionResult::skipped(ActionSkipReason::noFrontmostApplication));
    EXPECT_NE(ActionResult::failure(ActionError::notFound(QStringLiteral("a"))), ActionResult::success());
    EXPECT_EQ((ActionAttempt{primary, ActionResult::success(), std::nullopt}),
              (ActionAttempt{primary, ActionResult::success(), std::nullopt}));
    // An attempt without a time is not the same as one that took 0 nanoseconds.
    EXPECT_NE((ActionAttempt{primary, ActionResult::success(), std::nullopt}),
              (ActionAttempt{primary, ActionResult::success(), std::chrono::nanoseconds(0)}));
}

} // namespace

/*
 * Answers questions about the attempts recorded in an action outcome; both fallback queries go
 * through succeededAttempt, so they agree on which attempt counts.
 */
#include "ordane/action_result.h"

namespace ordane {

QList<ActionStep> ActionOutcome::attemptedSteps() const {
    QList<ActionStep> steps;
    steps.reserve(attempts.size());
    for (const auto &attempt : attempts) {
        steps.append(attempt.step);
    }
    return steps;
}

std::optional<ActionAttempt> ActionOutcome::succeededAttempt() const {
    // Walks backwards, so when several attempts succeeded the latest one is returned. With no
    // attempts, or none that succeeded, the result is nullopt.
    for (auto it = attempts.crbegin(); it != attempts.crend(); ++it) {
        if (it->result.isSuccess()) {
            return *it;
        }
    }
    return std::nullopt;
}

bool ActionOutcome::didUseFallback() const {
    const auto attempt = succeededAttempt();
    return attempt && attempt->step.isFallback;
}

std::optional<ActionMethod> ActionOutcome::fallbackMethod() const {
    const auto attempt = succeededAttempt();
    if (attempt && attempt->step.isFallback) {
        return attempt->step.method;
    }
    return std::nullopt;
}

} // namespace ordane

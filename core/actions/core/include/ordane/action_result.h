#pragma once

#include "ordane/action_error.h"
#include "ordane/action_plan.h"

#include <chrono>
#include <optional>
#include <variant>

namespace ordane {

// How one step ended: skipped for a reason that is not an error, failed, or succeeded.
class ActionResult {
public:
    enum class Kind { skipped, failure, success };

    static ActionResult skipped(ActionSkipReason reason) { return ActionResult(reason); }
    static ActionResult failure(ActionError error) { return ActionResult(std::move(error)); }
    static ActionResult success() { return ActionResult(std::monostate{}); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isSuccess() const { return kind() == Kind::success; }
    const ActionSkipReason *skipReason() const { return std::get_if<ActionSkipReason>(&m_value); }
    const ActionError *error() const { return std::get_if<ActionError>(&m_value); }

    friend bool operator==(const ActionResult &, const ActionResult &) = default;

private:
    template <class Value> explicit ActionResult(Value value) : m_value(std::move(value)) {}

    std::variant<ActionSkipReason, ActionError, std::monostate> m_value;
};

struct ActionAttempt {
    ActionStep step;
    ActionResult result;
    // Monotonic time the step took; absent when it was not measured.
    std::optional<std::chrono::nanoseconds> duration;

    friend bool operator==(const ActionAttempt &, const ActionAttempt &) = default;
};

// The result of executing one action, with the steps that were tried in the order they ran.
struct ActionOutcome {
    ActionResult result;
    QList<ActionAttempt> attempts;

    QList<ActionStep> attemptedSteps() const;
    // The last successful attempt.
    std::optional<ActionAttempt> succeededAttempt() const;
    bool didUseFallback() const;
    // The method of the successful attempt when it was a fallback.
    std::optional<ActionMethod> fallbackMethod() const;

    friend bool operator==(const ActionOutcome &, const ActionOutcome &) = default;
};

} // namespace ordane

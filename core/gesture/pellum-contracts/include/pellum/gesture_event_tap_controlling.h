#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace pellum {

// Lets the host post synthetic input without the event source catching it.
class GestureEventTapControlling {
public:
    virtual ~GestureEventTapControlling() = default;

    // Runs `body` while the event source lets every event pass untouched. Nested calls are counted; capture resumes
    // when the outermost one ends, also when the body throws (the exception reaches the caller).
    virtual void withEventTapDisabled(const std::function<void()> &body) = 0;

    // Runs `body` once, directly, leaving the event source as it is.
    void performWithoutTap(const std::function<void()> &body) { body(); }
};

// withEventTapDisabled for a body with a result.
template <typename Body>
requires(!std::is_void_v<std::invoke_result_t<Body &>>) std::invoke_result_t<Body &> withEventTapDisabled(
    GestureEventTapControlling &control, Body body) {
    std::optional<std::invoke_result_t<Body &>> result;
    control.withEventTapDisabled([&] { result.emplace(body()); });
    return std::move(*result);
}

} // namespace pellum

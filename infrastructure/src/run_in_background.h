#pragma once

#include "sorvel/core/async_result.h"
#include "sorvel/infrastructure/background_executor.h"

#include <memory>
#include <optional>

namespace sorvel::detail {

// Runs `work` on the executor and hands its value, or the exception it threw, to `completion` on the GUI thread,
// unless the owner of `lifetime` is gone by then.
template <typename T>
void runInBackground(BackgroundExecutor &executor, const std::shared_ptr<int> &lifetime, std::function<T()> work,
                     Completion<T> completion) {
    auto value = std::make_shared<std::optional<T>>();
    auto error = std::make_shared<std::exception_ptr>();
    executor.execute(
        [work = std::move(work), value, error] {
            try {
                value->emplace(work());
            } catch (...) {
                *error = std::current_exception();
            }
        },
        [alive = std::weak_ptr<int>(lifetime), completion = std::move(completion), value, error] {
            if (!alive.lock()) {
                return;
            }
            completion(*error ? AsyncResult<T>::failure(*error) : AsyncResult<T>::success(std::move(**value)));
        });
}

} // namespace sorvel::detail

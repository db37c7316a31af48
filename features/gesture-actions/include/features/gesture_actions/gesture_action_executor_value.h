#pragma once

#include "sorvel/core/gesture_action_executing.h"

#include <memory>

namespace sorvel::features {

// Runs nothing: the executor the screens see when the shell installed none.
class NoOpGestureActionExecutor final : public GestureActionExecuting {
public:
    void execute(const GestureAction &) override {}
};

// The executor through which screens test-run actions, handed down from the shell. Unset, it answers a no-op
// executor, made on first read and kept.
class GestureActionExecutorValue {
public:
    GestureActionExecutorValue() = default;
    explicit GestureActionExecutorValue(std::shared_ptr<GestureActionExecuting> executor)
        : m_executor(std::move(executor)) {}

    GestureActionExecuting &gestureActionExecutor() const {
        if (!m_executor) {
            m_executor = std::make_shared<NoOpGestureActionExecutor>();
        }
        return *m_executor;
    }
    void setGestureActionExecutor(std::shared_ptr<GestureActionExecuting> executor) {
        m_executor = std::move(executor);
    }

private:
    mutable std::shared_ptr<GestureActionExecuting> m_executor;
};

} // namespace sorvel::features

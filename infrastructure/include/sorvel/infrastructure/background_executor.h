#pragma once

#include <functional>

namespace sorvel {

// Runs slow work (file reads and writes) away from the GUI thread and reports back on it.
class BackgroundExecutor {
public:
    virtual ~BackgroundExecutor() = default;
    // Runs `work` elsewhere, then `done` on the GUI thread. Callers that may be gone by then guard `done` themselves.
    virtual void execute(std::function<void()> work, std::function<void()> done) = 0;
};

// Qt's global thread pool; `done` is queued to the application object's (GUI) thread.
class ThreadPoolBackgroundExecutor final : public BackgroundExecutor {
public:
    void execute(std::function<void()> work, std::function<void()> done) override;
};

// Runs both at once, in the caller: tests and the program's test mode.
class InlineBackgroundExecutor final : public BackgroundExecutor {
public:
    void execute(std::function<void()> work, std::function<void()> done) override {
        work();
        done();
    }
};

} // namespace sorvel

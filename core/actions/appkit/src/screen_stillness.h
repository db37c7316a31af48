#pragma once

#include "ordane/desktop_services.h"

#include "foundation/scheduler.h"

#include <chrono>
#include <functional>
#include <vector>

namespace ordane {

// Waits, on the scheduler, until the changes asked for have come and the screen has then been still for a frame, or
// until the bound has passed: a capture that follows a key or a window placement then shows the windows as they drew
// themselves afterwards, not as they were before or in the middle of it. The screen is looked at once per `frame`
// while a wait runs, and not at all otherwise; what changed in between is learnt from the probe.
class ScreenStillness final : public ScreenSettling {
public:
    // How long the screen must stay unchanged to count as still, and how often it is looked at: three frames at
    // 60 Hz. A compositing manager shows what a window drew only when it composes a frame of its own, a frame or two
    // later; a single frame would take the gap between the two for stillness.
    static constexpr std::chrono::milliseconds frame{50};
    // Counted from the start of the wait.
    static constexpr std::chrono::milliseconds bound{500};

    struct Probe {
        // Starts noting changes: only what changes from now on counts, not what was drawn before.
        std::function<void()> begin;
        // Whether the screen changed since `begin`, or since the last call.
        std::function<bool()> changedSinceLastAsked;
        // Stops noting changes.
        std::function<void()> end;
    };

    // The scheduler must outlive the wait.
    ScreenStillness(foundation::Scheduler &scheduler, Probe probe);
    ~ScreenStillness() override;

    void noteChanges() override;
    void forgetChanges() override;
    // Callers that ask while a wait runs are answered with it, which then awaits the most changes asked for.
    void whenStill(int changes, std::function<void()> reply) override;

private:
    void look();
    void finish();
    void stopNoting();

    foundation::Scheduler &m_scheduler;
    Probe m_probe;
    bool m_noting = false;
    std::vector<std::function<void()>> m_replies;
    foundation::MonotonicTime m_started;
    int m_awaited = 0;
    // The last look saw a change that has not been followed by a still frame yet.
    bool m_changing = false;
    foundation::ScheduledTask m_nextLook;
};

} // namespace ordane

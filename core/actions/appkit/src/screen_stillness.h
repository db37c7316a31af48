#pragma once

#include "ordane/desktop_services.h"

#include "foundation/scheduler.h"

#include <chrono>
#include <functional>
#include <vector>

namespace ordane {

// Waits, on the scheduler, until the screen has changed and then been still for a while, or until the bound has
// passed: a capture that follows a key or a window placement then shows the windows as they drew themselves
// afterwards, not as they were in the middle of it. The screen is looked at once per `frame`; what changed in
// between is learnt from the probe. A screen that never changes (a key that did nothing) is read at the bound.
class ScreenStillness final : public ScreenSettling {
public:
    // How long the screen must stay unchanged to count as still, and how often it is looked at: three frames at
    // 60 Hz. A compositing manager shows what a window drew only when it composes a frame of its own, a frame or two
    // later; a single frame would take the gap between the two for stillness.
    static constexpr std::chrono::milliseconds frame{50};
    static constexpr std::chrono::milliseconds bound{500};

    struct Probe {
        // Starts noting changes: only what changes from now on counts.
        std::function<void()> begin;
        // Whether the screen changed since `begin`, or since the last call.
        std::function<bool()> changedSinceLastAsked;
        // Stops noting changes.
        std::function<void()> end;
    };

    // The scheduler must outlive the wait.
    ScreenStillness(foundation::Scheduler &scheduler, Probe probe);
    ~ScreenStillness() override;

    // Callers that ask while a wait runs are answered with it.
    void whenStill(std::function<void()> reply) override;

private:
    void look();
    void finish();

    foundation::Scheduler &m_scheduler;
    Probe m_probe;
    std::vector<std::function<void()>> m_replies;
    foundation::MonotonicTime m_started;
    bool m_changed = false;
    foundation::ScheduledTask m_nextLook;
};

} // namespace ordane

#pragma once

#include "foundation/scheduler.h"

#include <functional>

namespace pellum {

// Asks for a redraw once per interval while it runs, and costs nothing while paused. The overlay runs it only while
// a stroke is shown, so an idle overlay wakes nobody up.
class OverlayRedrawTimeline {
public:
    OverlayRedrawTimeline(foundation::Scheduler &scheduler, foundation::Duration interval,
                          std::function<void()> redraw);

    // Resuming asks for the next redraw one interval later; pausing drops the one that was due.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    foundation::Duration interval() const { return m_interval; }

private:
    void scheduleTick();

    foundation::Scheduler &m_scheduler;
    foundation::Duration m_interval;
    std::function<void()> m_redraw;
    bool m_paused = true;
    foundation::ScheduledTask m_tick;
};

} // namespace pellum

#pragma once

#include "foundation/scheduler.h"

#include <functional>

namespace pellum {

// Paces an overlay's redraws: while it runs, changes asked for with requestFrame() are drawn together, at most once
// per interval; a frame is scheduled only when something changed, so a stroke held still, and a paused timeline,
// wake nobody up.
class OverlayRedrawTimeline {
public:
    OverlayRedrawTimeline(foundation::Scheduler &scheduler, foundation::Duration interval,
                          std::function<void()> redraw);

    // Pausing drops the frame that was due.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    foundation::Duration interval() const { return m_interval; }
    // While running: a redraw one interval from now, unless one is already due. Ignored while paused.
    void requestFrame();
    bool isFramePending() const { return m_tick.isPending(); }

private:
    foundation::Scheduler &m_scheduler;
    foundation::Duration m_interval;
    std::function<void()> m_redraw;
    bool m_paused = true;
    foundation::ScheduledTask m_tick;
};

} // namespace pellum

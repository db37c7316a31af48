#include "pellum/overlay_redraw_timeline.h"

#include <algorithm>

namespace pellum {

OverlayRedrawTimeline::OverlayRedrawTimeline(foundation::Scheduler &scheduler, foundation::Duration interval,
                                             std::function<void()> redraw)
    // A zero interval would reschedule itself on every turn of the event loop; one millisecond is the floor.
    : m_scheduler(scheduler), m_interval(std::max<foundation::Duration>(interval, std::chrono::milliseconds(1))),
      m_redraw(std::move(redraw)) {}

void OverlayRedrawTimeline::setPaused(bool paused) {
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    if (paused) {
        m_tick.cancel();
    } else {
        scheduleTick();
    }
}

void OverlayRedrawTimeline::scheduleTick() {
    m_tick = m_scheduler.schedule(m_interval, [this] {
        // The redraw may pause the timeline; the next tick is only asked for when it still runs.
        m_redraw();
        if (!m_paused) {
            scheduleTick();
        }
    });
}

} // namespace pellum

#include "pellum/overlay_redraw_timeline.h"

#include <algorithm>

namespace pellum {

OverlayRedrawTimeline::OverlayRedrawTimeline(foundation::Scheduler &scheduler, foundation::Duration interval,
                                             std::function<void()> redraw)
    // A zero interval would redraw on every turn of the event loop; one millisecond is the floor.
    : m_scheduler(scheduler), m_interval(std::max<foundation::Duration>(interval, std::chrono::milliseconds(1))),
      m_redraw(std::move(redraw)) {}

void OverlayRedrawTimeline::setPaused(bool paused) {
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    if (paused) {
        m_tick.cancel();
    }
}

void OverlayRedrawTimeline::requestFrame() {
    if (m_paused || m_tick.isPending()) {
        return;
    }
    m_tick = m_scheduler.schedule(m_interval, [this] { m_redraw(); });
}

} // namespace pellum

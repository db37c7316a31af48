#include "screen_stillness.h"

#include <utility>

namespace ordane {

ScreenStillness::ScreenStillness(foundation::Scheduler &scheduler, Probe probe)
    : m_scheduler(scheduler), m_probe(std::move(probe)) {}

ScreenStillness::~ScreenStillness() {
    if (m_nextLook.isPending() && m_probe.end) {
        m_probe.end();
    }
}

void ScreenStillness::whenStill(std::function<void()> reply) {
    m_replies.push_back(std::move(reply));
    if (m_replies.size() > 1) {
        return;
    }
    if (m_probe.begin) {
        m_probe.begin();
    }
    m_started = m_scheduler.now();
    m_changed = false;
    m_nextLook = m_scheduler.schedule(frame, [this] { look(); });
}

void ScreenStillness::look() {
    const bool changedNow = m_probe.changedSinceLastAsked && m_probe.changedSinceLastAsked();
    // Still for a frame: nothing changed since the last look, one frame ago, after something had.
    if ((m_changed && !changedNow) || m_scheduler.now() - m_started >= bound) {
        finish();
        return;
    }
    m_changed = m_changed || changedNow;
    m_nextLook = m_scheduler.schedule(frame, [this] { look(); });
}

void ScreenStillness::finish() {
    if (m_probe.end) {
        m_probe.end();
    }
    // A reply may ask for the next wait.
    for (auto &reply : std::exchange(m_replies, {})) {
        reply();
    }
}

} // namespace ordane

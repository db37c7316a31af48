/*
 * A wait starts noting changes, then look() reschedules itself each frame until finish() stops the
 * noting and answers everyone waiting. Noting may begin earlier through noteChanges(), so that
 * changes made before the wait are counted too.
 */
#include "screen_stillness.h"

#include <algorithm>
#include <utility>

namespace ordane {

ScreenStillness::ScreenStillness(foundation::Scheduler &scheduler, Probe probe)
    : m_scheduler(scheduler), m_probe(std::move(probe)) {}

ScreenStillness::~ScreenStillness() {
    stopNoting();
}

void ScreenStillness::noteChanges() {
    if (m_noting) {
        return;
    }
    m_noting = true;
    if (m_probe.begin) {
        m_probe.begin();
    }
}

void ScreenStillness::forgetChanges() {
    if (m_replies.empty()) {
        stopNoting();
    }
}

void ScreenStillness::whenStill(int changes, std::function<void()> reply) {
    m_replies.push_back(std::move(reply));
    // A wait is already running: its start time stays, so a late caller does not extend the bound.
    if (m_replies.size() > 1) {
        m_awaited = std::max(m_awaited, changes);
        return;
    }
    noteChanges();
    m_started = m_scheduler.now();
    m_awaited = changes;
    m_changing = false;
    m_nextLook = m_scheduler.schedule(frame, [this] { look(); });
}

void ScreenStillness::look() {
    const bool changed = m_probe.changedSinceLastAsked && m_probe.changedSinceLastAsked();
    if (changed) {
        m_changing = true;
    } else if (std::exchange(m_changing, false)) {
        // A change is over once a whole frame has passed without any: however many frames it took, it counts once.
        --m_awaited;
    }
    // With one change awaited, a change seen at 50 ms and none at 100 ms brings the count to 0 and
    // ends the wait there.
    if ((!changed && m_awaited <= 0) || m_scheduler.now() - m_started >= bound) {
        finish();
        return;
    }
    m_nextLook = m_scheduler.schedule(frame, [this] { look(); });
}

void ScreenStillness::finish() {
    // Done before the replies run, so that it cannot end the noting of a wait one of them starts.
    stopNoting();
    // A reply may ask for the next wait.
    for (auto &reply : std::exchange(m_replies, {})) {
        reply();
    }
}

void ScreenStillness::stopNoting() {
    m_nextLook.cancel();
    if (!std::exchange(m_noting, false)) {
        return;
    }
    if (m_probe.end) {
        m_probe.end();
    }
}

} // namespace ordane

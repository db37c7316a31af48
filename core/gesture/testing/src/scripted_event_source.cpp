/*
 * Plays the event tap for tests: startCapture() stores the handler if the script lets it succeed,
 * and the event helpers all go through send(), which calls that handler synchronously. Delivery
 * depends on the handler and the disabled depth, and stopCapture() resets both.
 */
#include "pellum/testing/scripted_event_source.h"

namespace pellum::testing {

bool ScriptedEventSource::startCapture(GestureEventHandler handler) {
    // A live source stops an earlier capture first.
    m_handler = nullptr;
    // Recorded before the outcome is known, so failed attempts count too, and without a clock a
    // default time keeps the count right.
    m_startTimes.push_back(m_clock ? m_clock->now() : foundation::MonotonicTime{});
    bool succeeds = startSucceeds;
    // With false and true queued, the first call fails, the second succeeds and the third uses
    // startSucceeds.
    if (!scriptedStartResults.empty()) {
        succeeds = scriptedStartResults.front();
        scriptedStartResults.pop_front();
    }
    if (succeeds) {
        m_handler = std::move(handler);
    }
    return succeeds;
}

void ScriptedEventSource::stopCapture() {
    ++m_stopCount;
    m_handler = nullptr;
    m_disabledDepth = 0;
}

void ScriptedEventSource::withEventTapDisabled(const std::function<void()> &body) {
    ++m_disabledDepth;
    struct Restore {
        int &depth;
        // Runs even if the body throws. If the body stopped capture, the depth is already 0 and
        // the clamp keeps it from reaching -1.
        ~Restore() { depth = std::max(0, depth - 1); }
    } restore{m_disabledDepth};
    body();
}

GestureEventDisposition ScriptedEventSource::send(const GestureInputEvent &event) {
    if (!m_handler || m_disabledDepth > 0) {
        return GestureEventDisposition::passThrough;
    }
    // The handler may stop capture, which drops it: call a copy.
    const auto handler = m_handler;
    return handler(event);
}

GestureEventDisposition ScriptedEventSource::press(GesturePoint point, GestureModifierFlags modifiers) {
    return send({GestureInputEvent::Kind::rightMouseDown(), point, modifiers});
}

GestureEventDisposition ScriptedEventSource::drag(GesturePoint point) {
    return send({GestureInputEvent::Kind::rightMouseDragged(), point, {}});
}

GestureEventDisposition ScriptedEventSource::release(GesturePoint point) {
    return send({GestureInputEvent::Kind::rightMouseUp(), point, {}});
}

GestureEventDisposition ScriptedEventSource::key(std::int64_t keyCode) {
    return send({GestureInputEvent::Kind::keyDown(keyCode), {}, {}});
}

} // namespace pellum::testing

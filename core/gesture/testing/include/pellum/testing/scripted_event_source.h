#pragma once

#include "foundation/scheduler.h"

#include "pellum/gesture_event_capturing.h"
#include "pellum/gesture_event_tap_controlling.h"

#include <deque>
#include <optional>
#include <vector>

namespace pellum::testing {

// An event source driven by a test: it answers startCapture() from a script, remembers when capture was attempted,
// and hands events to the captured handler the way the live tap does (synchronously; nothing while disabled).
class ScriptedEventSource final : public GestureEventCapturing, public GestureEventTapControlling {
public:
    // With a clock, the time of every start attempt is recorded.
    explicit ScriptedEventSource(const foundation::Scheduler *clock = nullptr) : m_clock(clock) {}

    // Answers of the next startCapture() calls, in order; once used up, `startSucceeds` answers.
    std::deque<bool> scriptedStartResults;
    bool startSucceeds = true;

    bool startCapture(GestureEventHandler handler) override;
    void stopCapture() override;
    void withEventTapDisabled(const std::function<void()> &body) override;

    bool isCapturing() const { return static_cast<bool>(m_handler); }
    int startAttempts() const { return static_cast<int>(m_startTimes.size()); }
    const std::vector<foundation::MonotonicTime> &startTimes() const { return m_startTimes; }
    int stopCount() const { return m_stopCount; }
    int disabledDepth() const { return m_disabledDepth; }

    // Delivers an event as the tap would; an event nobody captures, or that arrives while the tap is disabled,
    // passes through.
    GestureEventDisposition send(const GestureInputEvent &event);
    GestureEventDisposition press(GesturePoint point, GestureModifierFlags modifiers = {});
    GestureEventDisposition drag(GesturePoint point);
    GestureEventDisposition release(GesturePoint point);
    GestureEventDisposition key(std::int64_t keyCode);

private:
    const foundation::Scheduler *m_clock;
    GestureEventHandler m_handler;
    std::vector<foundation::MonotonicTime> m_startTimes;
    int m_stopCount = 0;
    int m_disabledDepth = 0;
};

} // namespace pellum::testing

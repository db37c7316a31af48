#pragma once

#include "pellum/gesture_event_disposition.h"
#include "pellum/gesture_input_event.h"

#include <functional>

namespace pellum {

// The recogniser's handler: called synchronously on the GUI thread, once per event; its answer decides whether the
// desktop event is swallowed.
using GestureEventHandler = std::function<GestureEventDisposition(const GestureInputEvent &)>;

// The event source: right-button presses, drags and releases and key presses, normalized.
class GestureEventCapturing {
public:
    virtual ~GestureEventCapturing() = default;

    // Starts delivering events to `handler`; a second call replaces the handler. Answers false, keeping no handler,
    // when the source could not be created.
    virtual bool startCapture(GestureEventHandler handler) = 0;
    // Stops delivering and drops the handler; harmless when not capturing.
    virtual void stopCapture() = 0;
};

} // namespace pellum

#pragma once

#include "foundation/scheduler.h"
#include "pellum/gesture_event_disposition.h"
#include "pellum/gesture_input_event.h"
#include "pellum/gesture_point.h"

#include <functional>

namespace sorvel {

// The desktop end of the event tap: it catches right-button presses anywhere on the desktop (and, while a stroke
// is held, the Escape key), hands each one to a handler on the GUI thread, and swallows the event or gives it back
// to its window as the handler answers. It also posts the synthetic clicks that give a plain right click back.
//
// Events reach the handler already normalized: locations in global coordinates (the root's: y down from the
// top-left corner of the desktop, the space of the window list), modifiers through the program's one modifier mapping,
// key codes as virtual key codes.
class InputEventSource {
public:
    using Handler = std::function<pellum::GestureEventDisposition(const pellum::GestureInputEvent &)>;

    virtual ~InputEventSource() = default;

    // Starts catching events for `handler`, replacing an earlier start. False when the desktop refuses (no display,
    // a missing extension, another program holding the right button); nothing is caught then.
    virtual bool start(Handler handler) = 0;
    // Stops catching and forgets the handler. Harmless when not started.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // While paused no new press is caught: every event reaches its window untouched.
    virtual void setPaused(bool paused) = 0;

    // Posts a right click at `location`: the press now, the release after `hold` (zero: in the same breath, so that
    // nothing can come between them at the server). The press comes back through
    // this source like a real one (the caller recognises it as its own); the release goes straight to the window
    // that took the press.
    //
    // `settled` runs once, on the GUI thread, when the press has been handed to the handler if it came back at all:
    // whatever of it has not come back by then never will. It runs however late the GUI thread reads the events,
    // so callers need no time-out to tell their own press from a real one. It runs at once when nothing could be
    // posted, and never when the source stops first (stopping forgets what was awaited).
    virtual void postRightClick(pellum::GesturePoint location, foundation::Duration hold,
                                std::function<void()> settled) = 0;
    // Posts a right-button release at `location` without a press.
    virtual void postRightButtonRelease(pellum::GesturePoint location) = 0;
    // The stroke that a kept press began has ended before its release (Escape, the time-out, a cancel). A source
    // whose kept presses never reach a window keeps the press's release from every window: it has no press there.
    // Harmless when no kept press is held.
    virtual void endKeptPress() {}
    // Whether postRightButtonRelease posts anything. A source whose kept presses never reach a window has no lone
    // release to post; callers then need not spend a turn of the event loop asking for one.
    virtual bool postsRightButtonRelease() const { return true; }

    // Called on the GUI thread when catching ends without stop(): the display went away or the grab was taken.
    virtual void setCaptureLostHandler(std::function<void()> handler) = 0;
};

} // namespace sorvel

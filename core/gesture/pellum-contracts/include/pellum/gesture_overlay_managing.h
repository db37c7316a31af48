#pragma once

namespace pellum {

class GestureRecognizerObserving;

// Shows the stroke overlay. The recogniser attaches it once capture runs and detaches it when capture stops or
// fails, and always before the recogniser goes away, so the overlay may keep the reference between the two.
class GestureOverlayManaging {
public:
    virtual ~GestureOverlayManaging() = default;

    virtual void attach(GestureRecognizerObserving &recognizer) = 0;
    virtual void detach() = 0;
};

} // namespace pellum

/*
 * Builds both half observers on observe(): each wraps its handler in one that picks its half, and
 * returns the token observe() gave.
 */
#include "pellum/gesture_recognizer_observing.h"

namespace pellum {

GestureObservationToken GestureRecognizerObserving::observeControl(GestureControlStateHandler handler) {
    return observe([handler = std::move(handler)](const GestureRecognizerState &state) { handler(state.control); });
}

GestureObservationToken GestureRecognizerObserving::observeOverlay(GestureOverlayStateHandler handler) {
    return observe([handler = std::move(handler)](const GestureRecognizerState &state) { handler(state.overlay); });
}

} // namespace pellum

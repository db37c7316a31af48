#pragma once

#include "pellum/gesture_observation_token.h"
#include "pellum/gesture_recognizer_state.h"

#include <functional>

namespace pellum {

using GestureStateHandler = std::function<void(const GestureRecognizerState &)>;
using GestureControlStateHandler = std::function<void(const GestureRecognizerControlState &)>;
using GestureOverlayStateHandler = std::function<void(const GestureOverlayState &)>;

// What views read. Used on the GUI thread only.
class GestureRecognizerObserving {
public:
    virtual ~GestureRecognizerObserving() = default;

    virtual GestureRecognizerState snapshot() const = 0;
    // Calls `handler` at once with the current snapshot, then with every later one the recogniser publishes, until
    // the token is cancelled or destroyed.
    [[nodiscard]] virtual GestureObservationToken observe(GestureStateHandler handler) = 0;

    // The same, passing on only one half of each snapshot.
    [[nodiscard]] GestureObservationToken observeControl(GestureControlStateHandler handler);
    [[nodiscard]] GestureObservationToken observeOverlay(GestureOverlayStateHandler handler);
};

} // namespace pellum

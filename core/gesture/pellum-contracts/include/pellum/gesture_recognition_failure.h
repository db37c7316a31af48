#pragma once

#include <cstdint>

namespace pellum {

// Why the recogniser last refused to work. The shell turns it into menu texts.
enum class GestureRecognitionFailure : std::uint8_t {
    // The event source could not be started; capture is being retried.
    captureUnavailable,
    // A right-button event came for an application whose gestures are disabled.
    appDisabled,
    // A right-button press came without the modifier keys the application requires.
    missingModifiers,
    // A stroke lasted longer than the maximum gesture duration.
    gestureTimedOut,
};

} // namespace pellum

/*
 * Counts attach and detach calls and keeps the recogniser last attached, so a test can check their
 * pairing.
 */
#pragma once

#include "pellum/gesture_overlay_managing.h"

namespace pellum::testing {

// Remembers what the recogniser asked of its overlay.
class RecordingOverlayManager final : public GestureOverlayManaging {
public:
    void attach(GestureRecognizerObserving &recognizer) override {
        ++attachCount;
        attached = &recognizer;
    }
    void detach() override {
        ++detachCount;
        attached = nullptr;
    }

    int attachCount = 0;
    int detachCount = 0;
    // Not owned; null before attach() and again after detach().
    GestureRecognizerObserving *attached = nullptr;
};

} // namespace pellum::testing

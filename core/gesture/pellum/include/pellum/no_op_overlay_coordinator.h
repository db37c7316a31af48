#pragma once

#include "pellum/gesture_overlay_managing.h"

namespace pellum {

// Stands in when a recogniser is given no overlay.
class NoOpOverlayCoordinator final : public GestureOverlayManaging {
public:
    void attach(GestureRecognizerObserving &) override {}
    void detach() override {}
};

} // namespace pellum

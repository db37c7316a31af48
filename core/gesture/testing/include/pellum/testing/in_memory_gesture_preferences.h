/*
 * Logs each write of two preference flags before passing it to the base class, so a test can see
 * how often and in what order they were written.
 */
#pragma once

#include "pellum/gesture_preferences.h"

#include <vector>

namespace pellum::testing {

// In-memory preferences that also remember every value the recogniser wrote back.
class InMemoryGesturePreferences final : public StaticGesturePreferences {
public:
    using StaticGesturePreferences::StaticGesturePreferences;

    void setGestureEnabled(bool enabled) override {
        // Not compared with the previous value: writing true twice leaves two entries.
        gestureEnabledWrites.push_back(enabled);
        StaticGesturePreferences::setGestureEnabled(enabled);
    }
    void setOnboardingGesturePerformed(bool performed) override {
        onboardingWrites.push_back(performed);
        StaticGesturePreferences::setOnboardingGesturePerformed(performed);
    }

    std::vector<bool> gestureEnabledWrites;
    std::vector<bool> onboardingWrites;
};

} // namespace pellum::testing

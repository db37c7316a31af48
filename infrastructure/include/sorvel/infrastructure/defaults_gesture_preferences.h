#pragma once

#include "pellum/gesture_preferences.h"
#include "sorvel/core/user_defaults.h"

namespace sorvel {

// The recogniser's settings read from and written to the user defaults at every use: nothing is cached, so two
// instances over the same defaults always agree. Values pass through unchanged (no clamping); the stroke time-out
// is always present.
class DefaultsGesturePreferences final : public pellum::GesturePreferences {
public:
    explicit DefaultsGesturePreferences(UserDefaults &defaults) : m_defaults(defaults) {}

    bool gestureEnabled() const override;
    void setGestureEnabled(bool enabled) override;
    double minMovementThreshold() const override;
    double directionChangeThreshold() const override;
    bool activateAppUnderCursorOnRightClick() const override;
    std::optional<double> maxGestureDuration() const override;
    bool onboardingGesturePerformed() const override;
    void setOnboardingGesturePerformed(bool performed) override;

private:
    UserDefaults &m_defaults;
};

} // namespace sorvel

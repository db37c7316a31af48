/*
 * Serves the gesture settings straight from the user defaults: every getter here reads its key
 * anew and every setter writes to its key at once. No value is kept between calls, so a change
 * made through the same defaults elsewhere is seen at the next read.
 */
#include "sorvel/infrastructure/defaults_gesture_preferences.h"

#include "sorvel/core/defaults_keys.h"

namespace sorvel {

namespace Keys = DefaultsKeys::GestureRecognition;

bool DefaultsGesturePreferences::gestureEnabled() const {
    return m_defaults.get(Keys::gestureEnabled);
}

void DefaultsGesturePreferences::setGestureEnabled(bool enabled) {
    m_defaults.set(Keys::gestureEnabled, enabled);
}

double DefaultsGesturePreferences::minMovementThreshold() const {
    return m_defaults.get(Keys::gestureMinMovementThreshold);
}

double DefaultsGesturePreferences::directionChangeThreshold() const {
    return m_defaults.get(Keys::gestureDirectionChangeThreshold);
}

bool DefaultsGesturePreferences::activateAppUnderCursorOnRightClick() const {
    return m_defaults.get(Keys::activateAppUnderCursorOnRightClick);
}

// The one setting here that may be absent: an empty optional is passed on as it is, so callers
// must handle a gesture without a time limit.
std::optional<double> DefaultsGesturePreferences::maxGestureDuration() const {
    return m_defaults.get(Keys::gestureTimeoutSeconds);
}

bool DefaultsGesturePreferences::onboardingGesturePerformed() const {
    return m_defaults.get(DefaultsKeys::Onboarding::onboardingGesturePerformed);
}

void DefaultsGesturePreferences::setOnboardingGesturePerformed(bool performed) {
    m_defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, performed);
}

} // namespace sorvel

/*
 * Builds a preferences object held in memory: each argument is copied unchanged into its own
 * field. Nothing is checked or clamped, so a zero or negative threshold or duration is stored as
 * given, and an empty maxGestureDuration stays empty.
 */
#include "pellum/gesture_preferences.h"

namespace pellum {

StaticGesturePreferences::StaticGesturePreferences(bool gestureEnabled, double minMovementThreshold,
                                                   double directionChangeThreshold,
                                                   bool activateAppUnderCursorOnRightClick,
                                                   std::optional<double> maxGestureDuration,
                                                   bool onboardingGesturePerformed)
    : m_gestureEnabled(gestureEnabled), m_minMovementThreshold(minMovementThreshold),
      m_directionChangeThreshold(directionChangeThreshold),
      m_activateAppUnderCursorOnRightClick(activateAppUnderCursorOnRightClick),
      m_maxGestureDuration(maxGestureDuration), m_onboardingGesturePerformed(onboardingGesturePerformed) {}

} // namespace pellum

#pragma once

#include "pellum/gesture_point.h"
#include "pellum/gesture_preferences.h"

#include <functional>
#include <memory>

namespace sorvel {

// The user's recognition settings as the recogniser meets them on the desktop. The movement thresholds are set in
// points, as the settings page shows them, while the pointer's events come in device pixels: each press settles the
// ratio of the screen under it, and the thresholds are read multiplied by it until the next press. Everything else
// is the user's settings unchanged.
class PressScaledGesturePreferences final : public pellum::GesturePreferences {
public:
    // `ratioAt` gives the device pixels per point of the screen under a point of the desktop; empty: 1 everywhere.
    PressScaledGesturePreferences(std::shared_ptr<pellum::GesturePreferences> preferences,
                                  std::function<double(const pellum::GesturePoint &)> ratioAt);

    void pressedAt(const pellum::GesturePoint &point);
    double ratio() const { return m_ratio; }

    bool gestureEnabled() const override { return m_preferences->gestureEnabled(); }
    void setGestureEnabled(bool enabled) override { m_preferences->setGestureEnabled(enabled); }
    double minMovementThreshold() const override { return m_preferences->minMovementThreshold() * m_ratio; }
    double directionChangeThreshold() const override { return m_preferences->directionChangeThreshold() * m_ratio; }
    bool activateAppUnderCursorOnRightClick() const override {
        return m_preferences->activateAppUnderCursorOnRightClick();
    }
    std::optional<double> maxGestureDuration() const override { return m_preferences->maxGestureDuration(); }
    bool onboardingGesturePerformed() const override { return m_preferences->onboardingGesturePerformed(); }
    void setOnboardingGesturePerformed(bool performed) override {
        m_preferences->setOnboardingGesturePerformed(performed);
    }

private:
    std::shared_ptr<pellum::GesturePreferences> m_preferences;
    std::function<double(const pellum::GesturePoint &)> m_ratioAt;
    double m_ratio = 1;
};

} // namespace sorvel

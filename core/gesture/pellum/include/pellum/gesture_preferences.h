#pragma once

#include <optional>

namespace pellum {

// The user's recognition settings. The recogniser reads them at every use, never caching, so a change takes effect
// with the next event. Used on the GUI thread only.
class GesturePreferences {
public:
    virtual ~GesturePreferences() = default;

    // Recognition is on. The recogniser writes it to mirror whether capture actually runs.
    virtual bool gestureEnabled() const = 0;
    virtual void setGestureEnabled(bool enabled) = 0;
    // Smallest movement that counts, in screen points (start threshold in registration mode, overlay latch).
    virtual double minMovementThreshold() const = 0;
    // Movement needed for a new direction segment and, outside registration mode, for starting a session.
    virtual double directionChangeThreshold() const = 0;
    // Use the application under the pointer, rather than the frontmost one, for a new press.
    virtual bool activateAppUnderCursorOnRightClick() const = 0;
    // Longest allowed stroke in seconds; nothing, or 0 or less, means unlimited.
    virtual std::optional<double> maxGestureDuration() const = 0;
    // The user has completed a first drawn stroke; the recogniser sets it once.
    virtual bool onboardingGesturePerformed() const = 0;
    virtual void setOnboardingGesturePerformed(bool performed) = 0;
};

// Preferences held in memory: the default settings of a configuration.
class StaticGesturePreferences : public GesturePreferences {
public:
    StaticGesturePreferences() = default;
    StaticGesturePreferences(bool gestureEnabled, double minMovementThreshold, double directionChangeThreshold,
                             bool activateAppUnderCursorOnRightClick, std::optional<double> maxGestureDuration,
                             bool onboardingGesturePerformed);

    bool gestureEnabled() const override { return m_gestureEnabled; }
    void setGestureEnabled(bool enabled) override { m_gestureEnabled = enabled; }
    double minMovementThreshold() const override { return m_minMovementThreshold; }
    void setMinMovementThreshold(double threshold) { m_minMovementThreshold = threshold; }
    double directionChangeThreshold() const override { return m_directionChangeThreshold; }
    void setDirectionChangeThreshold(double threshold) { m_directionChangeThreshold = threshold; }
    bool activateAppUnderCursorOnRightClick() const override { return m_activateAppUnderCursorOnRightClick; }
    void setActivateAppUnderCursorOnRightClick(bool on) { m_activateAppUnderCursorOnRightClick = on; }
    std::optional<double> maxGestureDuration() const override { return m_maxGestureDuration; }
    void setMaxGestureDuration(std::optional<double> seconds) { m_maxGestureDuration = seconds; }
    bool onboardingGesturePerformed() const override { return m_onboardingGesturePerformed; }
    void setOnboardingGesturePerformed(bool performed) override { m_onboardingGesturePerformed = performed; }

private:
    bool m_gestureEnabled = true;
    double m_minMovementThreshold = 10;
    double m_directionChangeThreshold = 25;
    bool m_activateAppUnderCursorOnRightClick = true;
    std::optional<double> m_maxGestureDuration;
    bool m_onboardingGesturePerformed = false;
};

} // namespace pellum

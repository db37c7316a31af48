#pragma once

#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QObject>

namespace sorvel::features {

// The gestures page: activation under the pointer, the global modifier keys, the time-out and the two recognition
// thresholds. The time-out and thresholds are copies taken when the model is made; each change is written to its
// key at once. The ranges bound only the controls; a stored value outside them is shown as it is.
class GestureSettingsModel final : public QObject {
    Q_OBJECT

public:
    static constexpr double timeoutMinimum = 1.0;
    static constexpr double timeoutMaximum = 10.0;
    static constexpr double timeoutStep = 0.5;
    static constexpr double movementMinimum = 4.0;
    static constexpr double movementMaximum = 32.0;
    static constexpr double directionMinimum = 16.0;
    static constexpr double directionMaximum = 64.0;
    static constexpr double thresholdStep = 1.0;
    static constexpr double movementAfterReset = 10.0;
    static constexpr double directionAfterReset = 25.0;

    explicit GestureSettingsModel(UserDefaults &defaults, QObject *parent = nullptr);

    bool activateAppUnderCursorOnRightClick() const;
    void setActivateAppUnderCursorOnRightClick(bool activate);

    RequiredModifierKeys globalRequiredModifierKeys() const;
    void setGlobalRequiredModifierKeys(RequiredModifierKeys keys);
    // The five choices of the picker, in order: none, command, option, control, shift.
    static QList<RequiredModifierKeys> modifierChoices();

    double gestureTimeoutSeconds() const { return m_timeout; }
    void setGestureTimeoutSeconds(double seconds);
    // One stepper step (direction -1 or 1) from `seconds`, kept within the stepper's range.
    static double steppedTimeout(double seconds, int direction);
    double gestureMinMovementThreshold() const { return m_minMovement; }
    void setGestureMinMovementThreshold(double threshold);
    double gestureDirectionChangeThreshold() const { return m_directionChange; }
    void setGestureDirectionChangeThreshold(double threshold);
    void resetGestureThresholds();

    // "2.5 s": rounded to a tenth (halves away from zero), always one decimal, in the "%@ s" text.
    static QString formattedTimeout(double seconds, const StringLookup &strings);
    // "11 px": rounded to a whole number (halves away from zero), in the "%@ px" text.
    static QString pixelText(double value, const StringLookup &strings);

Q_SIGNALS:
    void changed();

private:
    UserDefaults &m_defaults;
    double m_timeout;
    double m_minMovement;
    double m_directionChange;
};

} // namespace sorvel::features

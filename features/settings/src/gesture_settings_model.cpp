/*
 * Holds the gesture settings in two ways. The timeout and the two thresholds are copied into
 * members by the constructor, and their setters write member and defaults together so that both
 * agree; nothing here loads them again later. The modifier keys and the activation switch are read
 * from the defaults on each call. Setters end with changed(), and the static helpers do the
 * stepping and formatting for the page.
 */
#include "features/settings/gesture_settings_model.h"
#include "features/settings/settings_form.h"

#include "sorvel/core/defaults_keys.h"

#include <algorithm>
#include <cmath>

namespace sorvel::features {

namespace Keys = DefaultsKeys::GestureRecognition;

GestureSettingsModel::GestureSettingsModel(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_timeout(defaults.get(Keys::gestureTimeoutSeconds)),
      m_minMovement(defaults.get(Keys::gestureMinMovementThreshold)),
      m_directionChange(defaults.get(Keys::gestureDirectionChangeThreshold)) {}

bool GestureSettingsModel::activateAppUnderCursorOnRightClick() const {
    return m_defaults.get(Keys::activateAppUnderCursorOnRightClick);
}

void GestureSettingsModel::setActivateAppUnderCursorOnRightClick(bool activate) {
    m_defaults.set(Keys::activateAppUnderCursorOnRightClick, activate);
    Q_EMIT changed();
}

RequiredModifierKeys GestureSettingsModel::globalRequiredModifierKeys() const {
    return m_defaults.get(Keys::globalRequiredModifierKeys);
}

void GestureSettingsModel::setGlobalRequiredModifierKeys(RequiredModifierKeys keys) {
    m_defaults.set(Keys::globalRequiredModifierKeys, keys);
    Q_EMIT changed();
}

// The order is part of the contract: the page fills its picker from this list and turns the chosen
// index back into an entry of it.
QList<RequiredModifierKeys> GestureSettingsModel::modifierChoices() {
    return {RequiredModifierKeys::none(), RequiredModifierKeys::command(), RequiredModifierKeys::option(),
            RequiredModifierKeys::control(), RequiredModifierKeys::shift()};
}

void GestureSettingsModel::setGestureTimeoutSeconds(double seconds) {
    m_timeout = seconds;
    m_defaults.set(Keys::gestureTimeoutSeconds, seconds);
    Q_EMIT changed();
}

// Moves one step down for -1 or up for 1 and stays within the limits; a value from outside the
// limits lands on the nearer one if a step does not bring it inside.
double GestureSettingsModel::steppedTimeout(double seconds, int direction) {
    // NaN would pass through both the addition and the clamp unchanged, so stepping starts over
    // from the minimum.
    if (!std::isfinite(seconds)) {
        return timeoutMinimum;
    }
    return std::clamp(seconds + direction * timeoutStep, timeoutMinimum, timeoutMaximum);
}

void GestureSettingsModel::setGestureMinMovementThreshold(double threshold) {
    m_minMovement = threshold;
    m_defaults.set(Keys::gestureMinMovementThreshold, threshold);
    Q_EMIT changed();
}

void GestureSettingsModel::setGestureDirectionChangeThreshold(double threshold) {
    m_directionChange = threshold;
    m_defaults.set(Keys::gestureDirectionChangeThreshold, threshold);
    Q_EMIT changed();
}

// Both thresholds change before the single signal, so a listener does not see one new and one old
// value. The timeout is left alone.
void GestureSettingsModel::resetGestureThresholds() {
    m_minMovement = movementAfterReset;
    m_directionChange = directionAfterReset;
    m_defaults.set(Keys::gestureMinMovementThreshold, m_minMovement);
    m_defaults.set(Keys::gestureDirectionChangeThreshold, m_directionChange);
    Q_EMIT changed();
}

QString GestureSettingsModel::formattedTimeout(double seconds, const StringLookup &strings) {
    // A value that is no number (written from outside) is shown as it is rather than as a made-up figure.
    const bool ordinary = std::isfinite(seconds) && std::abs(seconds) < 1e9;
    // One decimal: 0.25 becomes 2.5, rounds to 3 and shows as 0.3. From 1e9 on the short form is
    // used, so 2e9 shows as 2e+09 rather than a long row of digits.
    const auto number =
        ordinary ? QString::number(std::round(seconds * 10.0) / 10.0, 'f', 1) : QString::number(seconds);
    return strings.string(QStringLiteral("%@ s"), QStringLiteral("Localizable")).replace(QStringLiteral("%1"), number);
}

QString GestureSettingsModel::pixelText(double value, const StringLookup &strings) {
    // Rounded to the nearest whole pixel for display alone: 7.6 reads as 8 while the stored value
    // stays 7.6.
    return strings.string(QStringLiteral("%@ px"), QStringLiteral("Localizable"))
        .replace(QStringLiteral("%1"), wholeNumberText(std::round(value)));
}

} // namespace sorvel::features

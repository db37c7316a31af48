/*
 * Keeps the ratio for the latest press, asked of a supplied function, beside the preferences it
 * wraps.
 */
#include "pipeline/press_scaled_gesture_preferences.h"

#include <cmath>

namespace sorvel {

PressScaledGesturePreferences::PressScaledGesturePreferences(
    std::shared_ptr<pellum::GesturePreferences> preferences,
    std::function<double(const pellum::GesturePoint &)> ratioAt)
    : m_preferences(std::move(preferences)), m_ratioAt(std::move(ratioAt)) {}

void PressScaledGesturePreferences::pressedAt(const pellum::GesturePoint &point) {
    const double ratio = m_ratioAt ? m_ratioAt(point) : 1;
    // Zero, negative, infinite and NaN ratios become 1, so m_ratio stays positive and finite.
    m_ratio = ratio > 0 && std::isfinite(ratio) ? ratio : 1;
}

} // namespace sorvel

#pragma once

namespace sorvel::features {

// Which of the three first steps are done: the input permission, a registered application, a first gesture.
struct GesturesOnboardingStatus {
    bool hasAccessibilityPermission = false;
    bool hasRegisteredApp = false;
    bool hasCompletedGesture = false;

    bool allComplete() const { return hasAccessibilityPermission && hasRegisteredApp && hasCompletedGesture; }

    friend bool operator==(const GesturesOnboardingStatus &, const GesturesOnboardingStatus &) = default;
};

} // namespace sorvel::features

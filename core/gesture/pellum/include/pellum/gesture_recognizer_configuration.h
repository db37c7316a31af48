#pragma once

#include "pellum/gesture_direction_normalizer.h"
#include "pellum/gesture_modifier_flags.h"
#include "pellum/gesture_overlay_managing.h"
#include "pellum/gesture_point.h"
#include "pellum/gesture_preferences.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pellum {

using BundleIdentifier = std::optional<QString>;

// Whether the process may watch input, and a way to ask for it. The recogniser ignores the answer of the request.
struct AccessibilityPermission {
    std::function<bool()> isGranted;
    std::function<bool()> requestIfNeeded;
};

struct GestureRecognitionTuning {
    // The most raw pointer samples a session keeps, oldest dropped first.
    std::int64_t maxPointsCount = 1000;
    // Seconds between attempts to start the event source after a failure; the last repeats for every further
    // attempt. Empty: no retrying.
    QList<double> tapRetryDelays{0.5, 1, 2, 4};
};

// Where the recogniser learns about the desktop.
struct GestureRecognizerEnvironment {
    explicit GestureRecognizerEnvironment(AccessibilityPermission permission)
        : accessibilityPermission(std::move(permission)) {}

    AccessibilityPermission accessibilityPermission;
    // The application identifier of the frontmost application.
    std::function<BundleIdentifier()> frontmostBundleIdentifierProvider = [] { return BundleIdentifier(); };
    // The application identifier of the owner of the window under a point.
    std::function<BundleIdentifier(const GesturePoint &)> bundleIdentifierForGestureStart = [](const GesturePoint &) {
        return BundleIdentifier();
    };
};

// The host's rules for an application.
struct GestureRecognizerPolicy {
    std::function<bool(const BundleIdentifier &)> isGestureEnabledForActiveApp = [](const BundleIdentifier &) {
        return true;
    };
    // The modifier keys held are those the application requires.
    std::function<bool(GestureModifierFlags, const BundleIdentifier &)> modifierKeysSatisfied =
        [](GestureModifierFlags, const BundleIdentifier &) { return true; };
};

// How the recogniser reports. Called on the GUI thread, always from inside the handling of an event, a time-out,
// stop() or resetActiveSession().
template <typename ID> struct GestureRecognizerCallbacks {
    // A press ended without a stroke that counts: give the click back to the desktop at this point.
    std::function<void(const GesturePoint &)> onContextMenuRequested = [](const GesturePoint &) {};
    // A drawn stroke ended or was cut off: let the desktop see the button release at this point.
    std::function<void(const GesturePoint &)> onRightMouseReleaseRequested = [](const GesturePoint &) {};
    // The stroke ended on a pattern carrying this identifier.
    std::function<void(const ID &)> onGestureMatched = [](const ID &) {};
    // The first drawn stroke was completed.
    std::function<void()> onOnboardingGesturePerformed = [] {};
};

// Everything a recogniser is given apart from its scheduler, event source and tree provider. The recogniser copies
// what it needs when it is built; later changes to a configuration do not reach it.
template <typename ID> struct GestureRecognizerConfiguration {
    // A missing overlay is replaced by a NoOpOverlayCoordinator, a missing normalizer by the default one.
    GestureRecognizerConfiguration(AccessibilityPermission accessibilityPermission,
                                   std::shared_ptr<GestureOverlayManaging> overlayCoordinator = nullptr,
                                   std::shared_ptr<GestureDirectionNormalizing> directionNormalizer = nullptr)
        : overlayCoordinator(std::move(overlayCoordinator)), environment(std::move(accessibilityPermission)),
          directionNormalizer(directionNormalizer ? std::move(directionNormalizer)
                                                  : std::make_shared<DefaultGestureDirectionNormalizer>()) {}

    GestureRecognizerConfiguration(std::function<bool()> isAccessibilityPermissionGranted,
                                   std::function<bool()> requestAccessibilityPermissionIfNeeded,
                                   std::shared_ptr<GestureOverlayManaging> overlayCoordinator = nullptr,
                                   std::shared_ptr<GestureDirectionNormalizing> directionNormalizer = nullptr)
        : GestureRecognizerConfiguration(AccessibilityPermission{std::move(isAccessibilityPermissionGranted),
                                                                 std::move(requestAccessibilityPermissionIfNeeded)},
                                         std::move(overlayCoordinator), std::move(directionNormalizer)) {}

    std::shared_ptr<GestureOverlayManaging> overlayCoordinator;
    GestureRecognizerEnvironment environment;
    GestureRecognizerPolicy policy;
    GestureRecognizerCallbacks<ID> callbacks;
    std::shared_ptr<GestureDirectionNormalizing> directionNormalizer;
    GestureRecognitionTuning tuning;
    // Shared with the recogniser, which writes `gestureEnabled` and `onboardingGesturePerformed` back to it.
    std::shared_ptr<GesturePreferences> preferences = std::make_shared<StaticGesturePreferences>();
    // Together with `preferences->gestureEnabled()`, decides whether the recogniser starts itself.
    bool autoStartEnabled = true;
};

} // namespace pellum

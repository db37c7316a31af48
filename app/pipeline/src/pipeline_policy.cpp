/*
 * Settles which application a press belongs to, whether gestures are enabled there and whether the
 * required modifier keys are held. An application travels as an optional identifier with three
 * states: a name, an empty string for a window that names no application, and nullopt when no
 * window counts. The store lookups treat the last two alike, through registeredIdentifier. No
 * state is kept between calls.
 */
#include "pipeline/pipeline_policy.h"

#include "runtime/application_querying.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "tavlo/window_hit_test.h"

#include <array>

namespace sorvel::PipelinePolicy {

pellum::BundleIdentifier frontmostBundleIdentifier(const runtime::FrontmostApplicationQuerying &frontmost) {
    const auto application = frontmost.frontmostApplication();
    return application ? application->bundleIdentifier : std::nullopt;
}

// Kept distinct from nullopt, so that a press on an unnamed window is not taken for a press on no
// window.
QString unnamedApplication() {
    return QStringLiteral("");
}

pellum::BundleIdentifier registeredIdentifier(const pellum::BundleIdentifier &bundleIdentifier) {
    return bundleIdentifier && !bundleIdentifier->isEmpty() ? bundleIdentifier : std::nullopt;
}

pellum::BundleIdentifier applicationOf(const tavlo::WindowHitTestResult &window) {
    if (const auto found = window.snapshot()) {
        return found->ownerBundleID && !found->ownerBundleID->isEmpty() ? found->ownerBundleID
                                                                        : std::optional(unnamedApplication());
    }
    // A window was there, but its owner could not be read: still a window, still not the frontmost application.
    return window.failure() == tavlo::WindowHitTestFailure::missingOwnerProcessIdentifier
               ? std::optional(unnamedApplication())
               : std::nullopt;
}

pellum::BundleIdentifier bundleIdentifierAt(const tavlo::WindowHitTestProvider &hitTest, pellum::GesturePoint point) {
    // Event locations and window frames share the global top-left space: the point goes in unchanged.
    return applicationOf(hitTest.hitTest(tavlo::Point{point.x, point.y}));
}

QSet<qint64> pressableLayers() {
    using namespace tavlo::WindowLayer;
    // The dock layer is included so that a panel stays a candidate and windowUnderPress can turn
    // the press down; without it the window beneath the panel would be chosen.
    return {below, normal, floating, dock};
}

// Looks at the first candidate alone, so the list must come frontmost first: dock above normal
// gives nullopt, normal above dock gives the normal window.
std::optional<tavlo::WindowSnapshot> windowUnderPress(const QList<tavlo::WindowSnapshot> &candidates) {
    if (candidates.isEmpty() || candidates.first().layer == tavlo::WindowLayer::dock) {
        return std::nullopt;
    }
    return candidates.first();
}

bool isGestureEnabledForApp(const RegisteredAppsStoreProtocol &registeredApps,
                            const pellum::BundleIdentifier &bundleIdentifier) {
    const auto registered = registeredIdentifier(bundleIdentifier);
    if (!registered) {
        return true;
    }
    const auto app = registeredApps.app(*registered);
    // Only a registered application that is switched off blocks gestures.
    return !app || app->isEnabled;
}

bool modifierKeysSatisfied(const RegisteredAppsStoreProtocol &registeredApps, const UserDefaults &defaults,
                           pellum::GestureModifierFlags held, const pellum::BundleIdentifier &bundleIdentifier) {
    RequiredModifierKeys required;
    const auto registered = registeredIdentifier(bundleIdentifier);
    const auto app = registered ? registeredApps.app(*registered) : std::nullopt;
    // The application's own keys replace the global ones, never add to them; a disabled
    // application or an empty set falls back to the global keys.
    if (app && app->isEnabled && !app->requiredModifierKeys.isEmpty()) {
        required = app->requiredModifierKeys;
    } else {
        required = DefaultsKeys::GestureRecognition::resolvedGlobalRequiredModifierKeys(defaults);
    }
    using Key = RequiredModifierKeys::Key;
    using Flags = pellum::GestureModifierFlags;
    constexpr std::array<std::pair<Key, Flags>, 4> correspondence{{
        {Key::command, Flags::command},
        {Key::option, Flags::option},
        {Key::control, Flags::control},
        {Key::shift, Flags::shift},
    }};
    // Extra held keys do no harm: with command required, command and shift pass, shift alone
    // fails.
    for (const auto &[key, flag] : correspondence) {
        if (required.contains(key) && !held.contains(flag)) {
            return false;
        }
    }
    return true;
}

void runMatchedGesture(const GesturesStoreProtocol &gestures, GestureActionExecuting &executor, const QUuid &id) {
    const auto gesture = gestures.gesture(id);
    // The id may no longer be in the store; then nothing runs.
    if (!gesture) {
        return;
    }
    for (const auto &action : gesture->actions) {
        executor.execute(action);
    }
}

} // namespace sorvel::PipelinePolicy

#pragma once

#include "pellum/gesture_modifier_flags.h"
#include "pellum/gesture_point.h"
#include "pellum/gesture_recognizer_configuration.h"

#include <QUuid>

namespace tavlo {
class WindowHitTestProvider;
}

namespace sorvel {

class GestureActionExecuting;
class GesturesStoreProtocol;
class RegisteredAppsStoreProtocol;
class UserDefaults;

namespace runtime {
class FrontmostApplicationQuerying;
}

// The rules that connect the recogniser to the rest of the program: which application a press belongs to,
// whether gestures are enabled for it, whether its modifier keys are held, and what a matched gesture does.
namespace PipelinePolicy {

// The frontmost application's id; none when nothing is in front or it has no id.
pellum::BundleIdentifier frontmostBundleIdentifier(const runtime::FrontmostApplicationQuerying &frontmost);

// The id of the application owning the frontmost window at `point`; none when no window is there, the list
// cannot be read, or the owner has no id.
pellum::BundleIdentifier bundleIdentifierAt(const tavlo::WindowHitTestProvider &hitTest, pellum::GesturePoint point);

// Unknown and unregistered applications are enabled; a registered one follows its enabled flag.
bool isGestureEnabledForApp(const RegisteredAppsStoreProtocol &registeredApps,
                            const pellum::BundleIdentifier &bundleIdentifier);

// The keys a registered, enabled application requires, or (no id, not registered, disabled, or none set) the
// global keys read afresh; every required key must be held, extra keys do not matter.
bool modifierKeysSatisfied(const RegisteredAppsStoreProtocol &registeredApps, const UserDefaults &defaults,
                           pellum::GestureModifierFlags held, const pellum::BundleIdentifier &bundleIdentifier);

// Hands each action of the stored gesture, in order, to the executor, without waiting for any. A gesture that no
// longer exists does nothing.
void runMatchedGesture(const GesturesStoreProtocol &gestures, GestureActionExecuting &executor, const QUuid &id);

} // namespace PipelinePolicy

} // namespace sorvel

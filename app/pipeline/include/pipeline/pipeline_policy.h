#pragma once

#include "pellum/gesture_modifier_flags.h"
#include "pellum/gesture_point.h"
#include "pellum/gesture_recognizer_configuration.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace tavlo {
class WindowHitTestProvider;
class WindowHitTestResult;
struct WindowSnapshot;
} // namespace tavlo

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

// Stands, as the application of a press, for a window that names no application (it sets neither a class nor a
// process): the recogniser must not take the frontmost application for it, and such a window has the global
// gestures only, the rules of an unregistered application. It is empty, an id no application has.
QString unnamedApplication();
// The id whose registration applies to a press's application: none for the stand-in of an unnamed window.
pellum::BundleIdentifier registeredIdentifier(const pellum::BundleIdentifier &bundleIdentifier);

// The application of the window found at a press: its owner's id, the unnamed stand-in for a window that names no
// application, none when no window is there or the list cannot be read.
pellum::BundleIdentifier applicationOf(const tavlo::WindowHitTestResult &window);
// The same for the frontmost window at `point`.
pellum::BundleIdentifier bundleIdentifierAt(const tavlo::WindowHitTestProvider &hitTest, pellum::GesturePoint point);

// The layers of the windows a stroke is pressed over: every layer the window list has (the desktop itself is left
// out of the list), so that a window kept above the others is found where the user sees it.
QSet<qint64> pressableLayers();
// Chooses among the windows under a press, frontmost first: the topmost one, unless it is a panel (a dock): a panel
// belongs to no application the user works in, and the window beneath it is not the one pressed on.
std::optional<tavlo::WindowSnapshot> windowUnderPress(const QList<tavlo::WindowSnapshot> &candidates);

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

/*
 * Turns an action into a plan, which is a list of steps with a method, the permissions it needs
 * and a fallback flag; the work is described here, not carried out. plan() asks a row of planners
 * in turn, and each one answers for its own kinds and returns nothing for others. The permission
 * set and the hints shown for it are both derived from that plan, so they follow it when a step
 * changes. Two further functions sort kinds by whether the desktop has a counterpart and whether
 * they act on the focused window.
 */
#include "ordane/action_preflight.h"

#include "ordane/virtual_key_codes.h"

#include <QHash>

#include <optional>

namespace ordane {

namespace DesktopScripts {

// The number names a key, not a character. For example, 124 with Control gives: tell application
// "System Events" to key code 124 using control down.
QString keyCode(int keyCode, bool withControl) {
    QString source = QStringLiteral("tell application \"System Events\" to key code %1").arg(keyCode);
    if (withControl) {
        source += QStringLiteral(" using control down");
    }
    return source;
}

// Addresses Mission Control directly and not System Events, which is why its plan passes false for
// requiresSystemEvents.
QString missionControl() {
    return QStringLiteral("tell application \"Mission Control\" to launch");
}

QString lockScreen() {
    // Control+Command+Q is the macOS shortcut for locking the screen.
    return QStringLiteral("tell application \"System Events\" to keystroke \"q\" using {control down, command down}");
}

QString sleep() {
    return QStringLiteral("tell application \"System Events\" to sleep");
}

// Sets dark mode to the opposite of its current value, so running it twice brings back the first
// appearance.
QString toggleAppearance() {
    return QStringLiteral("tell application \"System Events\"\n"
                          "    tell appearance preferences\n"
                          "        set dark mode to not dark mode\n"
                          "    end tell\n"
                          "end tell");
}

// Tries three ways in order, moving on when one raises an error: the NotificationCenter menu bar
// item, the ControlCenter one, then a key code.
QString showNotificationCenter() {
    return QStringLiteral("tell application \"System Events\"\n"
                          "    try\n"
                          "        click menu bar item 1 of menu bar 1 of application process \"NotificationCenter\"\n"
                          "    on error\n"
                          "        try\n"
                          "            click menu bar item 1 of menu bar 1 of application process \"ControlCenter\"\n"
                          "        on error\n"
                          "            key code 160\n"
                          "        end try\n"
                          "    end try\n"
                          "end tell");
}

} // namespace DesktopScripts

namespace ActionPreflight {

namespace {

using K = ActionKind;
const ActionPermissions accessibility{ActionPermission::accessibility};
const ActionPermissions automation{ActionPermission::automation};
const ActionPermissions screenRecording{ActionPermission::screenRecording};

// The braces nest as plan, list of steps, step, and a step is method, permissions, fallback flag.
// The plans built here have a single step that is not a fallback, so their fallback permissions
// stay empty.
ActionPlan keyPlan(quint16 keyCode, ActionModifiers modifiers = {}) {
    return {{{ActionMethod::keyEvent(keyCode, modifiers), accessibility, false}}};
}

// Automation is required whichever application the script addresses; requiresSystemEvents is just
// handed on to the method.
ActionPlan scriptOnly(const QString &source, bool requiresSystemEvents = true) {
    return {{{ActionMethod::appleScript(source, requiresSystemEvents), automation, false}}};
}

ActionPlan placePlan(WindowPlacementRequest request) {
    return {
        {{ActionMethod::windowing(WindowingExecution::placeFocusedWindow(std::move(request))), accessibility, false}}};
}

// The window actions without input differ in the placement alone; the focused screen and its
// visible bounds are the same for them.
ActionPlan fixedPlacement(const tavlo::WindowPlacement &placement) {
    return placePlan({placement, tavlo::WindowScreenRef::focused(), tavlo::WindowScreenBounds::visible, 0});
}

ActionPlan movePlan(WindowMoveRequest request) {
    return {{{ActionMethod::windowing(WindowingExecution::moveFocusedWindow(request)), accessibility, false}}};
}

std::optional<ActionPlan> planEditingAction(const Action &action) {
    const auto command = ActionModifiers::command();
    switch (action.kind()) {
    case K::copy:
        return keyPlan(8, command);
    case K::paste:
        return keyPlan(9, command);
    case K::cut:
        return keyPlan(7, command);
    case K::undo:
        return keyPlan(6, command);
    case K::redo:
        // Redo uses the same key code as undo and is told apart by the added Shift.
        return keyPlan(6, {ActionModifiers::command(), ActionModifiers::shift()});
    default:
        return std::nullopt;
    }
}

// The media, volume and brightness keys are the desktop's own keys (XF86 keysyms here), never letters of the
// typing keyboard.
std::optional<ActionPlan> planSystemKey(const Action &action) {
    switch (action.kind()) {
    case K::volumeUp:
        return keyPlan(VirtualKey::volumeUp);
    case K::volumeDown:
        return keyPlan(VirtualKey::volumeDown);
    case K::volumeMute:
        return keyPlan(VirtualKey::mute);
    case K::mediaPlayPause:
        return keyPlan(VirtualKey::mediaPlayPause);
    case K::mediaNext:
        return keyPlan(VirtualKey::mediaNext);
    case K::mediaPrevious:
        return keyPlan(VirtualKey::mediaPrevious);
    case K::brightnessUp:
        return keyPlan(VirtualKey::brightnessUp);
    case K::brightnessDown:
        return keyPlan(VirtualKey::brightnessDown);
    default:
        return std::nullopt;
    }
}

// The text goes into the method as it stands, without trimming or parsing; judging it is the job
// of checkActionPayload(). Apart from keyboardShortcut, which posts keys and needs accessibility,
// these steps list no permission and so give no hints.
std::optional<ActionPlan> planApplicationAction(const Action &action) {
    switch (action.kind()) {
    case K::keyboardShortcut:
        return ActionPlan{{{ActionMethod::keyEventFromKeyboardShortcut(action.text()), accessibility, false}}};
    case K::openURL:
        return ActionPlan{{{ActionMethod::workspaceOpenURLString(action.text()), {}, false}}};
    case K::launchApplication:
        return ActionPlan{{{ActionMethod::workspaceLaunchApplication(action.text()), {}, false}}};
    case K::runShortcut:
        return ActionPlan{{{ActionMethod::workspaceRunShortcut(action.text()), {}, false}}};
    case K::openFolder:
        return ActionPlan{{{ActionMethod::workspaceOpenFolderPath(action.text()), {}, false}}};
    case K::hideApplication:
        return ActionPlan{{{ActionMethod::applicationControlHideFrontmost(), {}, false}}};
    case K::quitApplication:
        return ActionPlan{{{ActionMethod::applicationControlTerminateFrontmost(), {}, false}}};
    default:
        return std::nullopt;
    }
}

// The desktop functions go through the desktop's own methods (EWMH, logind, the screen saver) and nothing else.
// None of them has a key stroke that means the same on every desktop here: the stroke a system function is bound
// to elsewhere (Control+arrows for workspaces, Control+Q for lock, F8, F11) reaches the focused program and does
// something else in it, so where the method is missing the action fails and posts nothing.
std::optional<ActionPlan> planSystemAction(const Action &action) {
    switch (action.kind()) {
    case K::missionControl:
        return scriptOnly(DesktopScripts::missionControl(), false);
    case K::showDesktop:
        return scriptOnly(DesktopScripts::keyCode(103, false));
    case K::lockScreen:
        return scriptOnly(DesktopScripts::lockScreen());
    case K::sleepMac:
        return scriptOnly(DesktopScripts::sleep());
    case K::missionControlNextSpace:
        return scriptOnly(DesktopScripts::keyCode(124, true));
    case K::missionControlPreviousSpace:
        return scriptOnly(DesktopScripts::keyCode(123, true));
    case K::missionControlAppExpose:
        return scriptOnly(DesktopScripts::keyCode(125, true));
    case K::toggleAppearance:
        return scriptOnly(DesktopScripts::toggleAppearance());
    case K::showNotificationCenter:
        return scriptOnly(DesktopScripts::showNotificationCenter());
    case K::captureScreenFull:
        return ActionPlan{{{ActionMethod::screenCapture({QStringLiteral("-x")}), screenRecording, false}}};
    case K::captureScreenSelection:
        return ActionPlan{{{ActionMethod::screenCapture({QStringLiteral("-i")}), screenRecording, false}}};
    case K::captureScreenWindow:
        // Adds -W to the -i that the selection capture uses.
        return ActionPlan{
            {{ActionMethod::screenCapture({QStringLiteral("-i"), QStringLiteral("-W")}), screenRecording, false}}};
    default:
        return std::nullopt;
    }
}

std::optional<ActionPlan> planWindowAction(const Action &action) {
    using P = tavlo::WindowPlacement;
    switch (action.kind()) {
    case K::windowMaximize:
        return fixedPlacement(P::maximize());
    case K::windowLeftHalf:
        return fixedPlacement(P::leftHalf());
    case K::windowRightHalf:
        return fixedPlacement(P::rightHalf());
    case K::windowTopHalf:
        return fixedPlacement(P::topHalf());
    case K::windowBottomHalf:
        return fixedPlacement(P::bottomHalf());
    case K::windowCenter:
        return fixedPlacement(P::centered(0.85, 0.85));
    case K::windowMoveToNextScreen:
        // The second field asks for the window's relative position to be kept on the other screen.
        return movePlan({tavlo::WindowScreenCycle::next, true});
    case K::windowMoveToPreviousScreen:
        return movePlan({tavlo::WindowScreenCycle::previous, true});
    case K::windowPlacement:
        // The request is dereferenced without a test, so an action of this kind has to hold one,
        // as Action(kind) and the request constructor see to. The same goes for windowMove below.
        return placePlan(*action.placementRequest());
    case K::windowMove:
        return movePlan(*action.moveRequest());
    default:
        return std::nullopt;
    }
}

// The method matters for accessibility alone, since that permission is asked for by several sorts
// of step and the user should read the fitting reason. Automation and screen recording have one
// reason each.
QString reasonKey(ActionPermission permission, ActionMethod::Kind method) {
    switch (permission) {
    case ActionPermission::automation:
        return QStringLiteral("permission.automation.apple_events");
    case ActionPermission::screenRecording:
        return QStringLiteral("permission.screen_recording.capture");
    case ActionPermission::accessibility:
        // Leaves the first switch so that the method decides: accessibility with a windowing step
        // gives "permission.accessibility.windowing".
        break;
    }
    switch (method) {
    case ActionMethod::Kind::keyEvent:
    case ActionMethod::Kind::keyEventFromKeyboardShortcut:
        return QStringLiteral("permission.accessibility.key_event");
    case ActionMethod::Kind::windowing:
        return QStringLiteral("permission.accessibility.windowing");
    case ActionMethod::Kind::applicationControlHideFrontmost:
    case ActionMethod::Kind::applicationControlTerminateFrontmost:
        return QStringLiteral("permission.accessibility.app_control");
    // A general reason for methods that have no wording of their own.
    default:
        return QStringLiteral("permission.accessibility");
    }
}

} // namespace

ActionPlan plan(const Action &action) {
    // No kind has a case in two planners, so their order does not change the result. A kind added
    // to two of them would get the plan of the earlier one.
    for (const auto planner :
         {planEditingAction, planSystemKey, planApplicationAction, planSystemAction, planWindowAction}) {
        if (auto planned = planner(action)) {
            return *planned;
        }
    }
    // A kind without a case in any planner ends here with no steps, and therefore with no
    // permissions and no hints.
    return {};
}

// plan() still returns a script for these four, so a plan with steps does not mean that the
// desktop can do the action; hasNoMethodOnAnyDesktop() relies on this answer instead.
bool hasDesktopCounterpart(ActionKind kind) {
    switch (kind) {
    case K::missionControl:
    case K::missionControlAppExpose:
    case K::toggleAppearance:
    case K::showNotificationCenter:
        return false;
    default:
        return true;
    }
}

// Key strokes such as copy and a custom shortcut count, because they land in whatever has the
// focus; media, volume and brightness keys do not. The default is false, so a new window action
// has to be listed here.
bool actsOnFocusedWindow(ActionKind kind) {
    switch (kind) {
    case K::copy:
    case K::paste:
    case K::cut:
    case K::undo:
    case K::redo:
    case K::keyboardShortcut:
    case K::hideApplication:
    case K::quitApplication:
    case K::windowMaximize:
    case K::windowLeftHalf:
    case K::windowRightHalf:
    case K::windowTopHalf:
    case K::windowBottomHalf:
    case K::windowCenter:
    case K::windowMoveToNextScreen:
    case K::windowMoveToPreviousScreen:
    case K::windowPlacement:
    case K::windowMove:
        return true;
    default:
        return false;
    }
}

ActionPermissionSet permissions(const Action &action) {
    // For copy this gives accessibility as the primary permission and an empty fallback set.
    return plan(action).permissionRequirements();
}

QList<ActionPermissionHint> permissionHints(const Action &action) {
    // Keyed by permission, so a permission gets one hint however many steps need it, and the
    // reason comes from the last such step. Fallback steps are not kept apart here, unlike in
    // permissions().
    QHash<ActionPermission, ActionPermissionHint> hints;
    for (const auto &step : plan(action).steps) {
        for (const auto permission : step.requiredPermissions) {
            hints.insert(permission, {permission, reasonKey(permission, step.method.kind())});
        }
    }
    // QHash has no fixed order, so callers must not rely on the order of the hints.
    // captureScreenFull gives one hint, for screen recording; openURL gives an empty list.
    return hints.values();
}

} // namespace ActionPreflight

} // namespace ordane

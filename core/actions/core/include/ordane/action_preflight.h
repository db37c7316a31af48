#pragma once

#include "ordane/action.h"
#include "ordane/action_plan.h"

#include <QList>
#include <QString>

namespace ordane {

// A permission that an action's plan needs, with the localization key of the sentence that says why.
struct ActionPermissionHint {
    ActionPermission permission;
    QString reasonKey;

    friend bool operator==(const ActionPermissionHint &, const ActionPermissionHint &) = default;
};

// Planning: how each action is carried out on the desktop. Pure functions of the action, safe on any thread.
//
// Keys the desktop already understands are posted as key strokes (accessibility); desktop functions go through
// the desktop bridge (automation) and nothing else: no key stroke stands in for them where the bridge cannot;
// captures run the capture program (screen recording); opening and launching go through the workspace; window
// actions become requests to the focused-window placer (accessibility).
namespace ActionPreflight {

ActionPlan plan(const Action &action);
ActionPermissionSet permissions(const Action &action);
// One hint per distinct permission of the plan; the order is not defined.
QList<ActionPermissionHint> permissionHints(const Action &action);

// False for the desktop functions this desktop has no counterpart for at all (the window overview, one
// application's windows, the appearance switch, the notification list): they stay in the catalogue, run as
// unavailable, and the screens that offer them say so.
bool hasDesktopCounterpart(ActionKind kind);

// True for the kinds that act on the window with the keyboard focus: keys meant for the program in front (editing
// keys and keyboard shortcuts), hiding or quitting it, and placing or moving its window. Media, volume and
// brightness keys go to the desktop whichever window has the focus, and the rest act on no window.
bool actsOnFocusedWindow(ActionKind kind);

} // namespace ActionPreflight

// The script texts of the desktop functions, as the planner emits them and the desktop bridge understands them.
namespace DesktopScripts {
QString keyCode(int keyCode, bool withControl);
QString missionControl();
QString lockScreen();
QString sleep();
QString toggleAppearance();
QString showNotificationCenter();
} // namespace DesktopScripts

} // namespace ordane

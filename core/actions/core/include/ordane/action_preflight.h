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
// Keys the desktop already understands are posted as key strokes (accessibility); desktop functions with a
// script route go through the desktop bridge first (automation) with a key stroke as fallback (accessibility);
// captures run the capture program (screen recording); opening and launching go through the workspace; window
// actions become requests to the focused-window placer (accessibility).
namespace ActionPreflight {

ActionPlan plan(const Action &action);
ActionPermissionSet permissions(const Action &action);
// One hint per distinct permission of the plan; the order is not defined.
QList<ActionPermissionHint> permissionHints(const Action &action);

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

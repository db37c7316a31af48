/*
 * Gives permissions their raw names and finds a permission by name, trying each listed one against
 * rawValue() so that the strings are written once.
 */
#include "ordane/action_permission.h"

namespace ordane {

QString rawValue(ActionPermission permission) {
    switch (permission) {
    case ActionPermission::accessibility:
        return QStringLiteral("accessibility");
    case ActionPermission::automation:
        return QStringLiteral("automation");
    case ActionPermission::screenRecording:
        return QStringLiteral("screenRecording");
    }
    return {};
}

std::optional<ActionPermission> actionPermissionFromRaw(const QString &raw) {
    // A new permission has to be added to this list too, or its name could be written but not read
    // back.
    for (auto permission :
         {ActionPermission::accessibility, ActionPermission::automation, ActionPermission::screenRecording}) {
        if (rawValue(permission) == raw) {
            return permission;
        }
    }
    return std::nullopt;
}

} // namespace ordane

#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace ordane {

// A system permission that a step of an action may need.
enum class ActionPermission { accessibility, automation, screenRecording };

QString rawValue(ActionPermission permission);
std::optional<ActionPermission> actionPermissionFromRaw(const QString &raw);

inline size_t qHash(ActionPermission permission, size_t seed = 0) {
    return ::qHash(static_cast<int>(permission), seed);
}

using ActionPermissions = QSet<ActionPermission>;

// What an action's first way of working needs (`primary`) and what only its fallbacks need (`fallback`).
struct ActionPermissionSet {
    ActionPermissions primary;
    ActionPermissions fallback;

    ActionPermissions required() const { return primary; }
    ActionPermissions optional() const { return ActionPermissions(fallback).subtract(primary); }
    ActionPermissions possible() const { return ActionPermissions(primary).unite(fallback); }

    friend bool operator==(const ActionPermissionSet &, const ActionPermissionSet &) = default;
};

} // namespace ordane

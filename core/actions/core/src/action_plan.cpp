/*
 * Gathers the permissions a plan's steps need, keeping fallback steps apart from primary ones.
 */
#include "ordane/action_plan.h"

namespace ordane {

ActionPermissionSet ActionPlan::permissionRequirements() const {
    ActionPermissionSet set;
    for (const auto &step : steps) {
        (step.isFallback ? set.fallback : set.primary).unite(step.requiredPermissions);
    }
    return set;
}

} // namespace ordane

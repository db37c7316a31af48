#include "ordane/ordane_permissions.h"

namespace ordane::OrdanePermissions {

ActionExecutorConfig defaultConfiguration(std::shared_ptr<grantel::PermissionChecking> permissions,
                                          std::shared_ptr<grantel::SystemPermissionCoordinator> coordinator) {
    if (!coordinator) {
        // No coordinator is shared process-wide here: one over the given checker answers the permission questions,
        // and with nothing to present its guidance it only answers.
        coordinator = std::make_shared<grantel::SystemPermissionCoordinator>(grantel::SystemPermissionGuidanceStrings{},
                                                                             nullptr, permissions, nullptr);
    }
    return {
        [permissions, coordinator](ActionExecutorConfig::Reply<bool> reply) {
            coordinator->ensureAccessibilityPermission(permissions, true, std::move(reply));
        },
        [coordinator](ActionExecutorConfig::Reply<bool> reply) {
            coordinator->ensureAutomationPermission(true, std::move(reply));
        },
        [coordinator](std::optional<std::int64_t>, ActionExecutorConfig::Reply<> reply) {
            coordinator->presentAutomationGuidance(std::move(reply));
        },
        [coordinator](ActionExecutorConfig::Reply<> reply) {
            coordinator->notifyScreenRecordingRequired(std::move(reply));
        },
        [](ActionLogLevel, const QString &) {},
    };
}

} // namespace ordane::OrdanePermissions

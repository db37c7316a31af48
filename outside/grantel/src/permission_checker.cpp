#include "grantel/permission_checker.h"

namespace grantel {

namespace {

PermissionStatusResult statusOf(bool granted) {
    return PermissionStatusResult::success(granted ? PermissionStatus::granted : PermissionStatus::denied);
}

} // namespace

PermissionChecker::PermissionChecker() : PermissionChecker(makeLiveDesktopPermissionFacts()) {}

PermissionChecker::PermissionChecker(std::shared_ptr<DesktopPermissionFacts> facts) : m_facts(std::move(facts)) {}

void PermissionChecker::status(const PermissionType &type, const PermissionRequestOptions &, StatusCallback callback) {
    switch (type.kind()) {
    case PermissionType::Kind::accessibility:
        callback(statusOf(m_facts->hasInputControl()));
        return;
    case PermissionType::Kind::inputMonitoring:
        callback(statusOf(m_facts->hasInputMonitoring()));
        return;
    case PermissionType::Kind::screenRecording:
        // Every X11 client may read the screen.
        callback(statusOf(true));
        return;
    case PermissionType::Kind::automation:
        callback(statusOf(m_facts->hasDesktopAutomation()));
        return;
    case PermissionType::Kind::notifications:
        m_facts->hasNotificationService([callback](bool present) { callback(statusOf(present)); });
        return;
    default:
        callback(PermissionStatusResult::unsupported(type.capability()));
        return;
    }
}

void PermissionChecker::request(const PermissionType &type, const PermissionRequestOptions &options,
                                StatusCallback callback) {
    // Nothing can be granted per program on this desktop: a request looks again, so a fixed desktop shows up.
    status(type, options, std::move(callback));
}

PermissionOperationResult<PermissionOpenSettingsOutcome> PermissionChecker::openSettings(const PermissionType &type) {
    if (!type.supportsStatusCheck()) {
        return PermissionOperationResult<PermissionOpenSettingsOutcome>::unsupported(type.capability());
    }
    return PermissionOperationResult<PermissionOpenSettingsOutcome>::success(PermissionOpenSettingsOutcome::explained);
}

} // namespace grantel

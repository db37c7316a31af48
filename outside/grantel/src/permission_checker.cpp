#include "grantel/permission_checker.h"

namespace grantel {

namespace {

PermissionStatusResult statusOf(bool granted) {
    return PermissionStatusResult::success(granted ? PermissionStatus::granted : PermissionStatus::denied);
}

// Automation stands for the desktop functions the window manager carries out: the show-desktop mode, and stepping
// through workspaces. Granted where the window manager offers them all, restricted where it offers some (i3 and
// fluxbox have workspaces but no show-desktop mode), denied where it offers none or follows no hints at all.
PermissionStatusResult automationStatus(DesktopPermissionFacts &facts) {
    if (!facts.hasDesktopAutomation()) {
        return statusOf(false);
    }
    const bool showDesktop = facts.windowManagerSupports("_NET_SHOWING_DESKTOP");
    const bool workspaces =
        facts.windowManagerSupports("_NET_CURRENT_DESKTOP") && facts.windowManagerSupports("_NET_NUMBER_OF_DESKTOPS");
    if (showDesktop && workspaces) {
        return statusOf(true);
    }
    if (showDesktop || workspaces) {
        return PermissionStatusResult::success(PermissionStatus::restricted);
    }
    return statusOf(false);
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
        callback(automationStatus(*m_facts));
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

#pragma once

#include "grantel/desktop_permission_facts.h"
#include "grantel/permission_checking.h"

#include <memory>

namespace grantel {

// The system permission checker: maps each permission to what the desktop offers and reports the truth.
// accessibility = XTEST and XInput present; input monitoring = XInput 2 present; screen recording = granted on X11;
// automation = an EWMH window manager runs (the desktop bridge works through it); notifications = a notification
// service is on the session bus. Requesting checks again; there is no settings page to open, so opening settings
// answers `explained`. Other permissions have no meaning here and answer `unsupported`.
class PermissionChecker final : public PermissionChecking {
public:
    // Over the live X11 display and session bus.
    PermissionChecker();
    explicit PermissionChecker(std::shared_ptr<DesktopPermissionFacts> facts);

    void status(const PermissionType &type, const PermissionRequestOptions &options, StatusCallback callback) override;
    void request(const PermissionType &type, const PermissionRequestOptions &options, StatusCallback callback) override;
    PermissionOperationResult<PermissionOpenSettingsOutcome> openSettings(const PermissionType &type) override;
    using PermissionChecking::status;

private:
    std::shared_ptr<DesktopPermissionFacts> m_facts;
};

std::shared_ptr<DesktopPermissionFacts> makeLiveDesktopPermissionFacts();

} // namespace grantel

#pragma once

#include "grantel/permission_status.h"
#include "grantel/permission_type.h"

#include <functional>

namespace grantel {

// Reads and asks for permissions. Called on the GUI thread; answers arrive through the callback, possibly before
// the call returns.
class PermissionChecking {
public:
    using StatusCallback = std::function<void(const PermissionStatusResult &)>;

    virtual ~PermissionChecking() = default;

    virtual void status(const PermissionType &type, const PermissionRequestOptions &options,
                        StatusCallback callback) = 0;
    virtual void request(const PermissionType &type, const PermissionRequestOptions &options,
                         StatusCallback callback) = 0;
    virtual PermissionOperationResult<PermissionOpenSettingsOutcome> openSettings(const PermissionType &type) = 0;

    void status(const PermissionType &type, StatusCallback callback) {
        status(type, type.defaultRequestOptions(), std::move(callback));
    }
};

} // namespace grantel

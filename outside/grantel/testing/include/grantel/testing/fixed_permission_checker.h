/*
 * Answers permission questions from a table the test fills, inside the call itself, so no event
 * loop is needed. A request is recorded and then passed through status(), which records it again:
 * one status check and one request leave two entries in statusRequests and one in requests.
 */
#pragma once

#include "grantel/permission_checking.h"

#include <QHash>
#include <QList>

namespace grantel::doubles {

// A checker whose answers the test sets; it records what it was asked.
class FixedPermissionChecker final : public PermissionChecking {
public:
    QHash<PermissionType, PermissionStatusResult> statuses;
    QList<PermissionType> statusRequests;
    QList<PermissionType> requests;

    void setStatus(const PermissionType &type, PermissionStatus status) {
        statuses.insert(type, PermissionStatusResult::success(status));
    }

    void status(const PermissionType &type, const PermissionRequestOptions &, StatusCallback callback) override {
        statusRequests.append(type);
        // A type the test has not set answers success with notDetermined, not unsupported or a
        // failure.
        callback(statuses.value(type, PermissionStatusResult::success(PermissionStatus::notDetermined)));
    }
    void request(const PermissionType &type, const PermissionRequestOptions &options,
                 StatusCallback callback) override {
        requests.append(type);
        status(type, options, std::move(callback));
    }
    // Gives the same answer for every type and records nothing.
    PermissionOperationResult<PermissionOpenSettingsOutcome> openSettings(const PermissionType &) override {
        return PermissionOperationResult<PermissionOpenSettingsOutcome>::success(
            PermissionOpenSettingsOutcome::explained);
    }
    using PermissionChecking::status;
};

} // namespace grantel::doubles

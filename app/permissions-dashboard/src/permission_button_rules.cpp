/*
 * Holds the default rules for which buttons a permission row offers. Requesting is offered while
 * the user has not yet decided; opening settings is offered where a settings address exists and a
 * request would not do. Both rules are pure functions of the item and its status.
 */
#include "permissions_dashboard/permission_button_rules.h"

namespace sorvel {

using grantel::PermissionStatus;

// An answer without a value, such as an unsupported one, never shows the button.
bool defaultShowsRequestButton(const grantel::PermissionStatusResult &status) {
    return status.value() && *status.value() == PermissionStatus::notDetermined;
}

bool defaultShowsRequestButton(const PermissionsDashboardItem &, const grantel::PermissionStatusResult &status) {
    return defaultShowsRequestButton(status);
}

bool defaultShowsOpenSettingsButton(const PermissionsDashboardItem &item,
                                    const grantel::PermissionStatusResult &status) {
    const bool hasSettingsURL = item.id.systemSettingsURL().has_value();
    if (const auto *value = status.value()) {
        switch (*value) {
        case PermissionStatus::granted:
            return false;
        case PermissionStatus::notDetermined:
            // Settings are the fallback here: a type that can be requested gets the request button
            // instead.
            return hasSettingsURL && !item.id.supportsRequest();
        case PermissionStatus::denied:
        case PermissionStatus::restricted:
        case PermissionStatus::unknown:
            return hasSettingsURL;
        }
        return false;
    }
    // Without a status value, a capability carried by the answer takes precedence over the item's
    // own type.
    if (const auto *capability = status.capability()) {
        return capability->systemSettingsURL.has_value();
    }
    return hasSettingsURL;
}

} // namespace sorvel

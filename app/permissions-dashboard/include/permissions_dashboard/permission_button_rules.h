#pragma once

#include "permissions_dashboard/permissions_dashboard_item.h"

#include "grantel/permission_status.h"

namespace sorvel {

// The request button shows only while a permission is undecided.
bool defaultShowsRequestButton(const grantel::PermissionStatusResult &status);
bool defaultShowsRequestButton(const PermissionsDashboardItem &item, const grantel::PermissionStatusResult &status);

// The open-settings button shows where there is a settings page to go to and something to do there.
bool defaultShowsOpenSettingsButton(const PermissionsDashboardItem &item,
                                    const grantel::PermissionStatusResult &status);

} // namespace sorvel

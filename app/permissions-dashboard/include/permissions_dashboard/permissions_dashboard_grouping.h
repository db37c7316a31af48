#pragma once

#include "permissions_dashboard/permissions_dashboard_copy.h"
#include "permissions_dashboard/permissions_dashboard_item.h"

namespace sorvel {

enum class PermissionsDashboardGrouping { byRequirement, byCategory, none };

// A titled run of items; a group without a title is listed without a header.
struct PermissionsDashboardItemGroup {
    QString id;
    std::optional<LocalizedResource> title;
    QList<PermissionsDashboardItem> items;

    // Items keep their input order inside each group. By requirement there are always three groups (some may be
    // empty); by category only the categories that have items; with no grouping one untitled group "all".
    static QList<PermissionsDashboardItemGroup> groups(const QList<PermissionsDashboardItem> &items,
                                                       PermissionsDashboardGrouping grouping,
                                                       const PermissionsDashboardCopy &copy,
                                                       const DashboardLocalization &localization);

    friend bool operator==(const PermissionsDashboardItemGroup &, const PermissionsDashboardItemGroup &) = default;
};

} // namespace sorvel

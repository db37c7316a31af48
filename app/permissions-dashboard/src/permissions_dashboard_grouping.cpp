/*
 * Sorts a flat list of items into the titled sections of the dashboard, by requirement, by
 * category or as a single untitled group. Items keep their relative order inside a group, and the
 * group ids let the dashboard recognise an unchanged layout.
 */
#include "permissions_dashboard/permissions_dashboard_grouping.h"

namespace sorvel {

QList<PermissionsDashboardItemGroup> PermissionsDashboardItemGroup::groups(const QList<PermissionsDashboardItem> &items,
                                                                           PermissionsDashboardGrouping grouping,
                                                                           const PermissionsDashboardCopy &copy,
                                                                           const DashboardLocalization &localization) {
    QList<PermissionsDashboardItemGroup> result;
    switch (grouping) {
    case PermissionsDashboardGrouping::byRequirement: {
        // This array fixes the order of the sections. Given a required, an optional and another
        // required item, the result is a group of two, an empty recommended group and a group of
        // one; visibleGroups() in the model removes the empty one.
        const std::pair<PermissionRequirement, LocalizedResource> titled[] = {
            {PermissionRequirement::required, copy.requiredSectionTitle},
            {PermissionRequirement::recommended, copy.recommendedSectionTitle},
            {PermissionRequirement::optional, copy.optionalSectionTitle},
        };
        for (const auto &[requirement, title] : titled) {
            PermissionsDashboardItemGroup group{rawValue(requirement), title, {}};
            for (const auto &item : items) {
                if (item.requirement == requirement) {
                    group.items.append(item);
                }
            }
            result.append(std::move(group));
        }
        return result;
    }
    case PermissionsDashboardGrouping::byCategory:
        // Sections follow the order of allPermissionCategories(), not that of the items, and
        // categories without items are left out here.
        for (auto category : allPermissionCategories()) {
            PermissionsDashboardItemGroup group{
                rawValue(category),
                localization.resolveLocalizedResource(QStringLiteral("permissions.category.") + rawValue(category) +
                                                      QStringLiteral(".title")),
                {}};
            for (const auto &item : items) {
                if (item.category == category) {
                    group.items.append(item);
                }
            }
            if (!group.items.isEmpty()) {
                result.append(std::move(group));
            }
        }
        return result;
    case PermissionsDashboardGrouping::none:
        // Without a title the dashboard adds no header row above the items.
        result.append({QStringLiteral("all"), std::nullopt, items});
        return result;
    }
    return result;
}

} // namespace sorvel

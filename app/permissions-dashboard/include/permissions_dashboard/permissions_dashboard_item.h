#pragma once

#include "permissions_dashboard/dashboard_localization.h"
#include "permissions_dashboard/permission_display_metadata.h"

#include "grantel/permission_type.h"

#include <QList>

#include <optional>

namespace sorvel {

// Which items a list of permission types keeps.
enum class RequirementFilter { all, requiredOnly, recommendedOnly, optionalOnly, nonRequired };

// What a host names when it builds an item from string keys; everything left out comes from the permission's
// display metadata as the three switches allow.
struct PermissionsDashboardItemKeys {
    std::optional<QString> titleKey = std::nullopt;
    std::optional<QString> descriptionKey = std::nullopt;
    std::optional<QString> systemImage = std::nullopt;
    std::optional<PermissionRequirement> requirement = std::nullopt;
    std::optional<PermissionCategory> category = std::nullopt;
    bool usesDefaultDescription = true;
    bool usesDefaultSymbol = true;
    bool usesDefaultRequirement = true;
};

// One listed permission. Its identity is its permission type.
struct PermissionsDashboardItem {
    using Keys = PermissionsDashboardItemKeys;

    // An absent requirement or category is the permission's default.
    PermissionsDashboardItem(grantel::PermissionType id, LocalizedResource title,
                             std::optional<LocalizedResource> description = std::nullopt,
                             std::optional<QString> systemImage = std::nullopt,
                             std::optional<PermissionRequirement> requirement = std::nullopt,
                             std::optional<PermissionCategory> category = std::nullopt);

    // Every key is resolved through the localization: the host's table first, then the dashboard's own.
    static PermissionsDashboardItem fromKeys(grantel::PermissionType id, const DashboardLocalization &localization,
                                             const Keys &keys = {});

    // The types in display order (required before recommended before optional, then by sort order), kept as the
    // filter says.
    static QList<PermissionsDashboardItem> items(const QList<grantel::PermissionType> &types,
                                                 const DashboardLocalization &localization, bool includesDescriptions,
                                                 bool includesSymbols,
                                                 RequirementFilter filter = RequirementFilter::all);

    bool isRequired() const { return requirement == PermissionRequirement::required; }
    bool isRecommended() const { return requirement == PermissionRequirement::recommended; }
    bool isOptional() const { return requirement == PermissionRequirement::optional; }

    grantel::PermissionType id;
    LocalizedResource title;
    std::optional<LocalizedResource> description;
    std::optional<QString> systemImage;
    PermissionRequirement requirement;
    PermissionCategory category;

    friend bool operator==(const PermissionsDashboardItem &, const PermissionsDashboardItem &) = default;
};

bool selects(RequirementFilter filter, const PermissionsDashboardItem &item);

} // namespace sorvel

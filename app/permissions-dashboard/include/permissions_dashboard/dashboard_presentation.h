#pragma once

#include "permissions_dashboard/permissions_dashboard_copy.h"
#include "permissions_dashboard/permissions_dashboard_item.h"

#include "grantel/permission_status.h"

#include <QList>

#include <functional>

#include <cstdint>

namespace sorvel {

// The colours the dashboard tints with; the widgets turn them into palette colours.
enum class DashboardTint { red, orange, green, secondary };

// A tint and the opacity applied to it before any fill or outline opacity.
struct DashboardTintStyle {
    DashboardTint tint = DashboardTint::secondary;
    double opacity = 1.0;

    friend bool operator==(const DashboardTintStyle &, const DashboardTintStyle &) = default;
};

// The heading block's and the refresh row's texts.
struct PermissionsDashboardPresentationCopy {
    LocalizedResource title;
    LocalizedResource description;
    LocalizedResource refreshLabel;
    LocalizedResource refreshHelp;

    static PermissionsDashboardPresentationCopy standard(const DashboardLocalization &localization);
    static PermissionsDashboardPresentationCopy onboarding(const DashboardLocalization &localization);
    static PermissionsDashboardPresentationCopy maintenance(const DashboardLocalization &localization);

    friend bool operator==(const PermissionsDashboardPresentationCopy &,
                           const PermissionsDashboardPresentationCopy &) = default;
};

// One summary tile: how many items have a requirement.
struct PermissionsDashboardSummaryMetric {
    QString id;
    std::int64_t count = 0;
    LocalizedResource title;
    DashboardTint tint = DashboardTint::secondary;

    friend bool operator==(const PermissionsDashboardSummaryMetric &,
                           const PermissionsDashboardSummaryMetric &) = default;
};

// Always required, recommended and optional, counted over every item whatever its status or visibility. A tile is
// tinted by its requirement while one of its items may still need the user; once `isGranted` says every one of them
// is granted it is green, as their rows are.
QList<PermissionsDashboardSummaryMetric>
summaryMetrics(const QList<PermissionsDashboardItem> &items, const PermissionsDashboardCopy &copy,
               const std::function<bool(const PermissionsDashboardItem &)> &isGranted = {});

DashboardTint requirementTint(PermissionRequirement requirement);

// Permissions whose grant takes effect only once the program starts again.
bool showsRelaunchHint(const grantel::PermissionType &type);

// The symbol of a row: the item's own, else its permission's default, else a generic shield.
QString rowSymbolName(const PermissionsDashboardItem &item);

LocalizedResource statusLabel(const PermissionsDashboardItem &item, const grantel::PermissionStatusResult &status,
                              const PermissionsDashboardCopy &copy, const DashboardLocalization &localization);
DashboardTintStyle statusTint(const grantel::PermissionStatusResult &status);

// Ready for accessibility identifiers: "permission-request-" / "permission-settings-" and the stable identifier.
QString requestButtonIdentifier(const grantel::PermissionType &type);
QString openSettingsButtonIdentifier(const grantel::PermissionType &type);

} // namespace sorvel

#pragma once

#include "permissions_dashboard/permissions_dashboard_view.h"

#include "foundation/scheduler.h"
#include "grantel/permission_checking.h"
#include "grantel/permission_type.h"
#include "grantel/system_permissions_store.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace sorvel::shell {

// The permissions window's configuration: the five permissions the program needs, in the order given, with the
// keys of their texts (table "Shared") and, where the program picks its own, a symbol.
struct PermissionsDashboardEntry {
    grantel::PermissionType type;
    QString titleKey;
    QString descriptionKey;
    // None: the dashboard's default symbol for the permission.
    std::optional<QString> systemImage;

    friend bool operator==(const PermissionsDashboardEntry &, const PermissionsDashboardEntry &) = default;
};

struct PermissionsWindowFactory {
    inline static const QString table = QStringLiteral("Shared");

    static QList<PermissionsDashboardEntry> dashboardEntries();
    // The entries as dashboard items, their texts resolved in `strings` (table "Shared") before the dashboard's own.
    static QList<PermissionsDashboardView::Item> dashboardItems(const std::shared_ptr<const StringLookup> &strings);
    // The dashboard's configuration: grouped by requirement, read when shown, and a refresh row that also
    // refreshes the program's own permission store.
    static PermissionsDashboardView::Configuration
    dashboardConfiguration(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> permissionsStore,
                           std::shared_ptr<const StringLookup> strings,
                           std::shared_ptr<grantel::PermissionChecking> checker);
    static std::unique_ptr<QWidget> makeDashboard(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store,
                                                  std::shared_ptr<const StringLookup> strings,
                                                  std::shared_ptr<grantel::PermissionChecking> checker,
                                                  foundation::Scheduler &scheduler);
};

} // namespace sorvel::shell

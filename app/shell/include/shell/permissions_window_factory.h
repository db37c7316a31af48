#pragma once

#include "grantel/permission_type.h"
#include "grantel/system_permissions_store.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace sorvel::shell {

// The permissions window's configuration: the five permissions the program needs, in the order shown, with the
// keys of their texts (table "Shared") and, where the program picks its own, a symbol.
struct PermissionsDashboardItem {
    grantel::PermissionType type;
    QString titleKey;
    QString descriptionKey;
    // None: the dashboard's default symbol for the permission.
    std::optional<QString> systemImage;

    friend bool operator==(const PermissionsDashboardItem &, const PermissionsDashboardItem &) = default;
};

struct PermissionsWindowFactory {
    static QList<PermissionsDashboardItem> dashboardItems();
    // The window's content: every item with its state, and a row that reads all states again and refreshes the
    // program's own permission store.
    static std::unique_ptr<QWidget> makeDashboard(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store,
                                                  std::shared_ptr<const StringLookup> strings);
    // Whether the store says this permission is granted.
    static bool isGranted(const grantel::SystemPermissionsStoreProtocol &store, const grantel::PermissionType &type);
};

} // namespace sorvel::shell

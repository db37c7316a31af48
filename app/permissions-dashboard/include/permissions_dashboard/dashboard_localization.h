#pragma once

#include "permissions_dashboard/localized_resource.h"

#include <memory>

namespace sorvel {

// Where the dashboard's texts come from: the host's lookup and table first, and, for every key the host does not
// translate, the dashboard's own table. A value; copies share the dashboard's own table, which is read once.
class DashboardLocalization {
public:
    // The dashboard's own string table, shipped with this library.
    static QString moduleTableName() { return QStringLiteral("PermissionsDashboard"); }

    // The host's lookup and table; the dashboard's own table is read from this library's resources.
    DashboardLocalization(std::shared_ptr<const StringLookup> primaryBundle, QString tableName);
    // With the dashboard's own texts given, for hosts and tests that bring their own.
    DashboardLocalization(std::shared_ptr<const StringLookup> primaryBundle, QString tableName,
                          std::shared_ptr<const StringLookup> moduleBundle);

    const std::shared_ptr<const StringLookup> &primaryBundle() const { return m_primaryBundle; }
    const QString &tableName() const { return m_tableName; }
    const std::shared_ptr<const StringLookup> &moduleBundle() const { return m_moduleBundle; }

    // The host's text when its table holds the key with a text other than the key; otherwise the dashboard's own.
    // The choice is made now; the text is looked up again each time it is shown.
    LocalizedResource resolveLocalizedResource(const QString &key) const;

    friend bool operator==(const DashboardLocalization &, const DashboardLocalization &) = default;

private:
    std::shared_ptr<const StringLookup> m_primaryBundle;
    QString m_tableName;
    std::shared_ptr<const StringLookup> m_moduleBundle;
};

} // namespace sorvel

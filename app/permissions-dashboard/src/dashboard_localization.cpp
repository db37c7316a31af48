/*
 * Decides for each key whether its text comes from the caller's bundle or from the module's own
 * table. The result is not the text but a resource naming key, table and bundle. The caller's
 * bundle wins when it knows the key, so single texts can be overridden while the rest fall back.
 */
#include "permissions_dashboard/dashboard_localization.h"

#include "permissions_dashboard/bundled_string_table.h"

#include <QLocale>
#include <QLoggingCategory>

namespace sorvel {

namespace {

Q_LOGGING_CATEGORY(dashboardStrings, "sorvel.permissions.dashboard")

std::shared_ptr<const StringLookup> makeModuleBundle() {
    // The language list is read once, here, so the table keeps the languages in force when it was
    // built.
    auto table =
        std::make_shared<BundledStringTable>(DashboardLocalization::moduleTableName(), QLocale().uiLanguages());
    if (table->isEmpty()) {
        // A build without this library's resources still works: every text then shows its key.
        qCWarning(dashboardStrings) << "the permissions dashboard's own string table is missing";
    }
    return table;
}

} // namespace

DashboardLocalization::DashboardLocalization(std::shared_ptr<const StringLookup> primaryBundle, QString tableName)
    : DashboardLocalization(std::move(primaryBundle), std::move(tableName), makeModuleBundle()) {}

DashboardLocalization::DashboardLocalization(std::shared_ptr<const StringLookup> primaryBundle, QString tableName,
                                             std::shared_ptr<const StringLookup> moduleBundle)
    : m_primaryBundle(std::move(primaryBundle)), m_tableName(std::move(tableName)),
      m_moduleBundle(std::move(moduleBundle)) {}

// A null primary bundle is allowed and sends every key to the module's table.
LocalizedResource DashboardLocalization::resolveLocalizedResource(const QString &key) const {
    // An answer equal to the key counts as a miss, even if the bundle really holds that text.
    if (m_primaryBundle && m_primaryBundle->string(key, m_tableName) != key) {
        return {key, m_tableName, m_primaryBundle};
    }
    return {key, moduleTableName(), m_moduleBundle};
}

} // namespace sorvel

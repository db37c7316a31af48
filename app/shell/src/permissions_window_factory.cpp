/*
 * Assembles the permissions window in stages: a fixed table of permissions becomes localised
 * items, the items join the store and the checker in a configuration, and makeDashboard() puts the
 * resulting view into a plain top-level widget. The store, strings and checker are shared, while
 * the scheduler is passed on as a bare pointer and must outlive the window.
 */
#include "shell/permissions_window_factory.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/ui/symbol_icons.h"

#include <QVBoxLayout>

namespace sorvel::shell {

// These are the same five permissions that MenuBarExtraMenuModel::hasMissingPermissions() tests,
// so whichever missing grant changes the menu also has its item here. Only two entries name a
// symbol; the others leave it unset.
QList<PermissionsDashboardEntry> PermissionsWindowFactory::dashboardEntries() {
    using grantel::PermissionType;
    return {
        {PermissionType::accessibility(), QStringLiteral("shared.permissions.accessibility.title"),
         QStringLiteral("shared.permissions.accessibility.description"), std::nullopt},
        {PermissionType::screenRecording(), QStringLiteral("shared.permissions.screenrecording.title"),
         QStringLiteral("shared.permissions.screenrecording.description"), QStringLiteral("display")},
        {PermissionType::notifications(), QStringLiteral("shared.permissions.notifications.title"),
         QStringLiteral("shared.permissions.notifications.description"), std::nullopt},
        {PermissionType::inputMonitoring(), QStringLiteral("shared.permissions.inputmonitoring.title"),
         QStringLiteral("shared.permissions.inputmonitoring.description"), std::nullopt},
        {PermissionType::automation(), QStringLiteral("shared.permissions.automation.title"),
         QStringLiteral("shared.permissions.automation.description"), QStringLiteral("gearshape.2")},
    };
}

// Gives one item per table entry, in the table's order. The texts are resolved here, with the
// strings passed in, so items built earlier do not follow a later change of strings.
QList<PermissionsDashboardView::Item>
PermissionsWindowFactory::dashboardItems(const std::shared_ptr<const StringLookup> &strings) {
    const DashboardLocalization localization(strings, table);
    QList<PermissionsDashboardView::Item> items;
    for (const auto &entry : dashboardEntries()) {
        PermissionsDashboardItemKeys keys;
        keys.titleKey = entry.titleKey;
        keys.descriptionKey = entry.descriptionKey;
        keys.systemImage = entry.systemImage;
        items.append(PermissionsDashboardView::Item::fromKeys(entry.type, localization, keys));
    }
    return items;
}

PermissionsDashboardView::Configuration PermissionsWindowFactory::dashboardConfiguration(
    std::shared_ptr<grantel::SystemPermissionsStoreProtocol> permissionsStore,
    std::shared_ptr<const StringLookup> strings, std::shared_ptr<grantel::PermissionChecking> checker) {
    PermissionsDashboardView::Configuration configuration;
    configuration.items = dashboardItems(strings);
    configuration.bundle = strings;
    configuration.table = table;
    // Each permission type supplies its own options, and one function serves both providers, so a
    // status is checked with the same options as a request is made.
    const auto defaultOptions = [](const PermissionsDashboardView::Item &item) {
        return item.id.defaultRequestOptions();
    };
    configuration.statusOptionsProvider = defaultOptions;
    configuration.requestOptionsProvider = defaultOptions;
    configuration.checker = std::move(checker);
    // The closure holds a share in the store, which keeps it alive for as long as the
    // configuration or a copy of this callback exists. It makes the same call as the menu's
    // refresh command.
    configuration.onRefresh = [permissionsStore] { permissionsStore->refreshAll(); };
    configuration.grouping = PermissionsDashboardView::Grouping::byRequirement;
    configuration.refreshPolicy = PermissionsDashboardView::RefreshPolicy::onAppear();
    configuration.showsHeader = true;
    configuration.showsRefreshRow = true;
    return configuration;
}

// The caller owns the returned window; the layout and the dashboard are its children and go with
// it.
std::unique_ptr<QWidget> PermissionsWindowFactory::makeDashboard(
    std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store, std::shared_ptr<const StringLookup> strings,
    std::shared_ptr<grantel::PermissionChecking> checker, foundation::Scheduler &scheduler) {
    auto window = std::make_unique<QWidget>();
    // The title has to be read here, before strings is moved into the configuration below and left
    // empty.
    window->setWindowTitle(
        strings->string(AppConfiguration::Windows::permissionsTitleKey, QStringLiteral("Localizable")));
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    PermissionsDashboardView::Services services;
    services.scheduler = &scheduler;
    services.symbolIcon = [](const QString &symbol) { return ui::symbolIcon(symbol); };
    layout->addWidget(new PermissionsDashboardView(
        dashboardConfiguration(std::move(store), std::move(strings), std::move(checker)), services, window.get()));
    window->resize(600, 520);
    return window;
}

} // namespace sorvel::shell

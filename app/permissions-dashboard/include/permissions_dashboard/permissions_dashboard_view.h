#pragma once

#include "permissions_dashboard/dashboard_presentation.h"
#include "permissions_dashboard/permissions_dashboard.h"

#include "foundation/observation.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace sorvel {

// The permissions dashboard a host places in a window: a heading with summary tiles, the list of permissions with
// their status and buttons, and a row that reads every status again.
class PermissionsDashboardView final : public QWidget {
    Q_OBJECT
public:
    using Item = PermissionsDashboardItem;
    using Copy = PermissionsDashboardCopy;
    using ItemGroup = PermissionsDashboardItemGroup;
    using RequirementFilter = sorvel::RequirementFilter;
    using Grouping = PermissionsDashboardGrouping;
    using RefreshPolicy = PermissionsDashboardRefreshPolicy;
    using PresentationCopy = PermissionsDashboardPresentationCopy;
    using SummaryMetric = PermissionsDashboardSummaryMetric;
    using Result = grantel::PermissionStatusResult;
    using OptionsProvider = PermissionsDashboardModel::OptionsProvider;

    // What the host decides. Absent texts are the dashboard's defaults resolved in `bundle` and `table` (then in
    // the dashboard's own table); absent option providers ask with the standard options.
    struct Configuration {
        QList<Item> items = {};
        std::optional<Copy> copy = {};
        std::optional<PresentationCopy> viewCopy = {};
        std::shared_ptr<const StringLookup> bundle = {};
        QString table = {};
        OptionsProvider statusOptionsProvider = {};
        OptionsProvider requestOptionsProvider = {};
        std::shared_ptr<grantel::PermissionChecking> checker = {};
        // The host's own refresh, run when the user presses the refresh row.
        std::function<void()> onRefresh = {};
        Grouping grouping = Grouping::byRequirement;
        std::optional<QList<ItemGroup>> itemGroups = {};
        PermissionItemPredicate showsItem = {};
        RefreshPolicy refreshPolicy = RefreshPolicy::onAppear();
        bool showsHeader = true;
        bool showsRefreshRow = true;
        std::function<QWidget *(const LocalizedResource &)> headerBuilder = {};
        std::function<QWidget *()> emptyStateBuilder = {};
    };

    // What the program supplies to every screen.
    struct Services {
        foundation::Scheduler *scheduler = nullptr;
        // Absent: a window-modal message box.
        std::shared_ptr<PermissionsAlertPresenting> alertPresenter;
        SymbolIconProvider symbolIcon;
        // Absent: the dashboard's own table from this library's resources.
        std::shared_ptr<const StringLookup> moduleStrings;
    };

    PermissionsDashboardView(Configuration configuration, Services services, QWidget *parent = nullptr);

    const QList<Item> &items() const { return m_items; }
    const Copy &copy() const { return m_copy; }
    const PresentationCopy &viewCopy() const { return m_viewCopy; }
    const DashboardLocalization &localization() const { return m_localization; }
    // The tiles as the statuses the list knows now make them.
    QList<SummaryMetric> summaryMetrics() const;
    std::optional<QUuid> refreshToken() const { return m_refreshToken; }
    PermissionsDashboard *dashboard() const { return m_dashboard; }

    // The refresh row's action: a new token makes the list read every status again, then the host refreshes.
    void refreshAll();

private:
    QWidget *makeHeading();
    QWidget *makeSummaryTile(const SummaryMetric &metric);
    void updateSummaryTiles();
    QWidget *makeRefreshRow(const SymbolIconProvider &symbolIcon);

    QList<Item> m_items;
    DashboardLocalization m_localization;
    Copy m_copy;
    PresentationCopy m_viewCopy;
    std::function<void()> m_onRefresh;
    std::optional<QUuid> m_refreshToken;
    PermissionsDashboard *m_dashboard = nullptr;
    // The summary tiles by metric id, retinted whenever a status changes.
    QHash<QString, QWidget *> m_summaryTiles;
    foundation::ObservationToken m_statusObservation;
};

} // namespace sorvel

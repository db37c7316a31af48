#pragma once

#include "permissions_dashboard/permissions_dashboard_copy.h"
#include "permissions_dashboard/permissions_dashboard_grouping.h"
#include "permissions_dashboard/permissions_dashboard_item.h"
#include "permissions_dashboard/refresh_policy.h"

#include "foundation/observation.h"
#include "foundation/scheduler.h"
#include "grantel/permission_checking.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel {

// The dashboard's working part: the last known status of every permission, status passes by the refresh policy and
// on a refresh trigger, request flows, opening a permission's settings, and the error to show. Lives on the GUI
// thread; work is started through the scheduler and finishes through the checker's answers. Work already started
// finishes even after the dashboard disappears, but stops quietly once the model is gone.
class PermissionsDashboardModel {
public:
    using Item = PermissionsDashboardItem;
    using ItemGroup = PermissionsDashboardItemGroup;
    using Result = grantel::PermissionStatusResult;
    using OptionsProvider = std::function<grantel::PermissionRequestOptions(const Item &)>;
    using ItemPredicate = std::function<bool(const Item &, const Result &)>;
    using ErrorHandler = std::function<void(const grantel::PermissionType &, grantel::PermissionError)>;

    struct Configuration {
        QList<Item> items = {};
        std::shared_ptr<grantel::PermissionChecking> checker = {};
        DashboardLocalization localization;
        PermissionsDashboardCopy copy = {};
        // Absent providers ask with the standard options.
        OptionsProvider statusOptionsProvider = {};
        OptionsProvider requestOptionsProvider = {};
        // Absent: every item is listed.
        ItemPredicate showsItem = {};
        // Set: errors go here and no alert is shown.
        ErrorHandler onError = {};
        PermissionsDashboardGrouping grouping = PermissionsDashboardGrouping::byRequirement;
        // Set: these groups are listed instead of grouping the items.
        std::optional<QList<ItemGroup>> itemGroups = {};
        PermissionsDashboardRefreshPolicy refreshPolicy = PermissionsDashboardRefreshPolicy::onAppear();
    };

    // Intervals shorter than this would keep the desktop busy answering passes back to back.
    static constexpr foundation::Duration minimumRefreshInterval = std::chrono::milliseconds(250);

    PermissionsDashboardModel(Configuration configuration, foundation::Scheduler &scheduler);
    ~PermissionsDashboardModel();
    PermissionsDashboardModel(const PermissionsDashboardModel &) = delete;
    PermissionsDashboardModel &operator=(const PermissionsDashboardModel &) = delete;

    const Configuration &configuration() const { return *m_configuration; }

    // The stored result, else unknown for permissions whose status can be read, else unsupported.
    Result currentStatus(const Item &item) const;
    std::optional<Result> storedStatus(const grantel::PermissionType &type) const;
    bool isRequesting(const grantel::PermissionType &type) const;
    QList<ItemGroup> visibleGroups() const;

    // The error the alert shows; set while the alert is up.
    std::optional<grantel::PermissionError> alertError() const;
    std::optional<LocalizedResource> alertMessage() const;
    void dismissAlert();

    // One pass over every item, in order, each answer stored before the next question. `done` runs after the last.
    void refreshAll(std::function<void()> done = {});
    void refreshStatus(const Item &item, std::function<void()> done = {});
    // One flow per permission at a time; a second request while one runs is ignored.
    void request(const Item &item);
    void openSettings(const grantel::PermissionType &type);

    // The dashboard appeared or disappeared.
    void startRefreshing();
    void stopRefreshing();
    bool isShown() const { return m_shown; }
    bool hasRefreshLoop() const { return static_cast<bool>(m_loop); }

    // A changed trigger reads every status again while the dashboard is shown; none reads nothing.
    void setRefreshTrigger(std::optional<QUuid> trigger);
    std::optional<QUuid> refreshTrigger() const { return m_refreshTrigger; }

    // Called after any stored status, request flag or alert changed.
    foundation::ObservationToken observeChanges(std::function<void()> observer);

    struct State;
    struct Loop;

private:
    void restartTriggerTask();

    std::shared_ptr<const Configuration> m_configuration;
    std::shared_ptr<State> m_state;
    foundation::Scheduler &m_scheduler;
    std::shared_ptr<Loop> m_loop;
    foundation::ScheduledTask m_triggerTask;
    std::optional<QUuid> m_refreshTrigger;
    bool m_shown = false;
};

} // namespace sorvel

#pragma once

#include "permissions_dashboard/dashboard_style.h"
#include "permissions_dashboard/permission_row.h"
#include "permissions_dashboard/permissions_alert_presenting.h"
#include "permissions_dashboard/permissions_dashboard_model.h"

#include "foundation/coalescer.h"

#include <QUuid>
#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace sorvel {

// The dashboard's list: a header row per titled group and a row per permission, or the empty state; it starts and
// stops the model's refreshing as it appears and disappears, and shows the model's error alert. The public
// dashboard view is its only creator.
class PermissionsDashboard final : public QWidget {
    Q_OBJECT
public:
    using Item = PermissionsDashboardItem;
    using Result = grantel::PermissionStatusResult;

    // Every place where a host can change the look; each returns a new widget that the list then owns.
    struct Builders {
        std::function<QWidget *(const Item &, const Result &)> accessoryBuilder;
        PermissionItemPredicate showsRequestButton;
        PermissionItemPredicate showsOpenSettingsButton;
        std::function<QWidget *(const LocalizedResource &)> headerBuilder;
        std::function<QWidget *()> emptyStateBuilder;
        PermissionStatusViewBuilder statusViewBuilder;
        std::function<QWidget *(const Item &, const Result &, std::function<void()> request,
                                std::function<void()> openSettings)>
            rowBuilder;
    };

    struct Services {
        foundation::Scheduler *scheduler = nullptr;
        std::shared_ptr<PermissionsAlertPresenting> alertPresenter;
        SymbolIconProvider symbolIcon;
    };

    PermissionsDashboard(PermissionsDashboardModel::Configuration configuration, Builders builders, Services services,
                         QWidget *parent = nullptr);
    ~PermissionsDashboard() override;

    PermissionsDashboardModel &model() { return *m_model; }
    void setRefreshTrigger(std::optional<QUuid> trigger) { m_model->setRefreshTrigger(trigger); }

    // The rows as shown, top to bottom.
    QList<QWidget *> rows() const;
    PermissionRow *rowFor(const grantel::PermissionType &type) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void synchronize();
    void rebuild(const QList<PermissionsDashboardItemGroup> &groups);
    void presentAlertIfNeeded();
    QWidget *makeRow(const Item &item);

    std::unique_ptr<PermissionsDashboardModel> m_model;
    Builders m_builders;
    Services m_services;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<QWidget *> m_rows;
    QList<std::pair<QString, QList<grantel::PermissionType>>> m_shape;
    bool m_built = false;
    std::optional<grantel::PermissionError> m_presentedError;
    std::unique_ptr<foundation::Coalescer> m_updates;
    foundation::ObservationToken m_changes;
};

} // namespace sorvel

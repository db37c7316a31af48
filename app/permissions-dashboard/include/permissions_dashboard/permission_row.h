#pragma once

#include "permissions_dashboard/dashboard_style.h"
#include "permissions_dashboard/permissions_dashboard_copy.h"
#include "permissions_dashboard/permissions_dashboard_item.h"

#include "grantel/permission_status.h"

#include <QFrame>

#include <functional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace sorvel {

using PermissionItemPredicate =
    std::function<bool(const PermissionsDashboardItem &, const grantel::PermissionStatusResult &)>;
using PermissionStatusViewBuilder =
    std::function<QWidget *(const PermissionsDashboardItem &, const grantel::PermissionStatusResult &,
                            const PermissionsDashboardCopy &, const DashboardLocalization &)>;

// One permission: symbol, title, description, status label, relaunch hint, and the open-settings and request
// buttons with a progress indicator while a request runs. Holds no permission state: the dashboard hands it the
// current result and updates it in place.
class PermissionRow final : public QFrame {
    Q_OBJECT
public:
    struct Configuration {
        PermissionsDashboardItem item;
        grantel::PermissionStatusResult status;
        bool isRequesting = false;
        PermissionsDashboardCopy copy;
        // Owned by the row once given.
        QWidget *accessory = nullptr;
        std::function<void()> request;
        std::function<void()> openSettings;
        PermissionItemPredicate showsRequestButton;
        PermissionItemPredicate showsOpenSettingsButton;
        PermissionStatusViewBuilder statusViewBuilder;
        DashboardLocalization localization;
        SymbolIconProvider symbolIcon;
    };

    explicit PermissionRow(Configuration configuration, QWidget *parent = nullptr);

    const PermissionsDashboardItem &item() const { return m_configuration.item; }
    const grantel::PermissionStatusResult &status() const { return m_configuration.status; }

    // Shows a new result and request state without rebuilding the row.
    void setState(const grantel::PermissionStatusResult &status, bool isRequesting);

    QPushButton *requestButton() const { return m_requestButton; }
    QPushButton *openSettingsButton() const { return m_openSettingsButton; }
    QProgressBar *progressIndicator() const { return m_progress; }
    QWidget *statusView() const { return m_statusView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState();

    Configuration m_configuration;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_statusView = nullptr;
    QPushButton *m_openSettingsButton = nullptr;
    QPushButton *m_requestButton = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace sorvel

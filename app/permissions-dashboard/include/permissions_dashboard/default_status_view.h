#pragma once

#include "permissions_dashboard/dashboard_presentation.h"

#include <QLabel>

namespace sorvel {

// The status text in a small tinted capsule.
class DefaultStatusView final : public QLabel {
    Q_OBJECT
public:
    DefaultStatusView(const PermissionsDashboardItem &item, const grantel::PermissionStatusResult &status,
                      const PermissionsDashboardCopy &copy, const DashboardLocalization &localization,
                      QWidget *parent = nullptr);

    DashboardTintStyle tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DashboardTintStyle m_tint;
};

// The builder the dashboard view hands to its container.
QWidget *defaultStatusViewBuilder(const PermissionsDashboardItem &item, const grantel::PermissionStatusResult &status,
                                  const PermissionsDashboardCopy &copy, const DashboardLocalization &localization);

} // namespace sorvel

/*
 * Shows a permission's status as a small tinted capsule with its label inside. The constructor
 * fixes text, tint and font for one status and there is no update method here, so a new status
 * needs a new view. Painting draws the capsule first and lets QLabel put the text on top.
 */
#include "permissions_dashboard/default_status_view.h"

#include "permissions_dashboard/dashboard_style.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvel {

DefaultStatusView::DefaultStatusView(const PermissionsDashboardItem &item,
                                     const grantel::PermissionStatusResult &status,
                                     const PermissionsDashboardCopy &copy, const DashboardLocalization &localization,
                                     QWidget *parent)
    : QLabel(parent), m_tint(statusTint(status)) {
    setObjectName(QStringLiteral("permission-status-") + item.id.stableIdentifier());
    setText(statusLabel(item, status, copy, localization).text());
    setFont(dashboard_style::semibold(dashboard_style::caption2Font(font())));
    setContentsMargins(8, 4, 8, 4);
    // Keeps the capsule no wider than its text needs when the layout has room to spare.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    dashboard_style::setTextColor(this, dashboard_style::tintColor(m_tint, palette()));
}

void DefaultStatusView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so the secondary grey follows the lightness of the parent's window
    // colour.
    const auto color = dashboard_style::tintColor(m_tint, parentWidget() ? parentWidget()->palette() : palette());
    // Half a pixel of inset keeps the one pixel outline inside the widget. A 20 pixel high label
    // gives a 19 pixel capsule with radius 9.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto radius = capsule.height() / 2;
    painter.setPen(QPen(dashboard_style::withOpacity(color, 0.18), 1));
    // Opacities multiply: a granted tint at 0.6 is filled at 0.072.
    painter.setBrush(dashboard_style::withOpacity(color, 0.12));
    painter.drawRoundedRect(capsule, radius, radius);
    // QLabel opens its own painter on this widget, and Qt allows just one active at a time.
    painter.end();
    QLabel::paintEvent(event);
}

// The view is returned without a parent; PermissionRow::applyState adopts it and deletes it later.
QWidget *defaultStatusViewBuilder(const PermissionsDashboardItem &item, const grantel::PermissionStatusResult &status,
                                  const PermissionsDashboardCopy &copy, const DashboardLocalization &localization) {
    return new DefaultStatusView(item, status, copy, localization);
}

} // namespace sorvel

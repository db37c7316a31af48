/*
 * Builds the dashboard's stock widgets for an empty list and for a group header. Both take their
 * texts once, in the constructor, and derive fonts and muted colours from their own font and
 * palette through the style helpers. Object names are set so that the widgets can be found from
 * outside.
 */
#include "permissions_dashboard/default_rows.h"

#include "permissions_dashboard/dashboard_style.h"

#include <QVBoxLayout>

namespace sorvel {

namespace {

// Starts from the label's current palette, so the muted colour fits a light or a dark theme.
void useSecondaryText(QLabel *label) {
    dashboard_style::setTextColor(label, dashboard_style::secondaryTextColor(label->palette()));
}

} // namespace

DefaultEmptyState::DefaultEmptyState(const PermissionsDashboardCopy &copy, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("permissions-empty-state"));
    auto *layout = new QVBoxLayout(this);
    // The vertical margin adds up to 36 pixels above and below, against 20 at the sides.
    layout->setContentsMargins(20, 12 + 24, 20, 12 + 24);
    layout->setSpacing(8);

    auto *title = new QLabel(copy.emptyStateTitle.text(), this);
    title->setObjectName(QStringLiteral("permissions-empty-title"));
    title->setFont(dashboard_style::semibold(font()));
    title->setAlignment(Qt::AlignHCenter);

    auto *description = new QLabel(copy.emptyStateDescription.text(), this);
    description->setObjectName(QStringLiteral("permissions-empty-description"));
    description->setFont(dashboard_style::calloutFont(font()));
    description->setAlignment(Qt::AlignHCenter);
    // Lets a long description break into lines instead of forcing the widget wider.
    description->setWordWrap(true);
    useSecondaryText(description);

    layout->addWidget(title);
    layout->addWidget(description);
}

DefaultHeaderRow::DefaultHeaderRow(const LocalizedResource &title, QWidget *parent) : QLabel(title.text(), parent) {
    setObjectName(QStringLiteral("permissions-group-header"));
    // Footnote size is applied first and the weight second; with a 10 point font the header ends
    // at 9 points, semibold.
    setFont(dashboard_style::semibold(dashboard_style::footnoteFont(font())));
    setContentsMargins(20, 10, 20, 4);
    useSecondaryText(this);
    setAccessibleName(title.text());
}

} // namespace sorvel

#pragma once

#include "permissions_dashboard/permissions_dashboard_copy.h"

#include <QLabel>
#include <QWidget>

namespace sorvel {

// The one row shown when no group is visible: the empty state's title and description.
class DefaultEmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit DefaultEmptyState(const PermissionsDashboardCopy &copy, QWidget *parent = nullptr);
};

// The row that heads a titled group.
class DefaultHeaderRow final : public QLabel {
    Q_OBJECT
public:
    explicit DefaultHeaderRow(const LocalizedResource &title, QWidget *parent = nullptr);
};

} // namespace sorvel

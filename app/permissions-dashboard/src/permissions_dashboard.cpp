/*
 * Shows the items of a PermissionsDashboardModel as a scrolling column of rows and keeps that
 * column in step with the model. A model change passes through a coalescer to synchronize(), which
 * updates the rows in place when the layout is unchanged and otherwise calls rebuild(). Row
 * buttons call back into the model, and the change this causes comes round the same way. Show and
 * hide events start and stop the model's refreshing, and an error held by the model is handed to
 * the alert presenter.
 */
#include "permissions_dashboard/permissions_dashboard.h"

#include "permissions_dashboard/default_rows.h"

#include <QAction>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sorvel {

PermissionsDashboard::PermissionsDashboard(PermissionsDashboardModel::Configuration configuration, Builders builders,
                                           Services services, QWidget *parent)
    : QWidget(parent), m_builders(std::move(builders)), m_services(std::move(services)) {
    // The model and the coalescer below both dereference the scheduler and go on using it, so the
    // caller must supply one that outlives this widget.
    Q_ASSERT(m_services.scheduler);
    setObjectName(QStringLiteral("permissions-dashboard"));
    m_model = std::make_unique<PermissionsDashboardModel>(std::move(configuration), *m_services.scheduler);
    if (!m_services.alertPresenter) {
        m_services.alertPresenter = makeMessageBoxAlertPresenter();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("permissions-list"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::StyledPanel);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setBackgroundRole(QPalette::Base);
    m_content->setAutoFillBackground(true);
    m_rowsLayout = new QVBoxLayout(m_content);
    m_rowsLayout->setContentsMargins(0, 4, 0, 4);
    m_rowsLayout->setSpacing(0);
    // The stretch stays the last entry of the layout and pushes the rows to the top; rebuild()
    // counts on it when it inserts at count() - 1.
    m_rowsLayout->addStretch(1);
    m_scrollArea->setWidget(m_content);
    layout->addWidget(m_scrollArea);

    // This desktop has no pull-to-refresh; the standard refresh key reads every status again instead.
    if (m_model->configuration().refreshPolicy.kind() != PermissionsDashboardRefreshPolicy::Kind::manual) {
        auto *refresh = new QAction(this);
        refresh->setObjectName(QStringLiteral("permissions-refresh-action"));
        refresh->setShortcut(QKeySequence::Refresh);
        // Limits the key to when focus is in the dashboard or one of its children, so it does not
        // take the refresh key from the rest of the window.
        refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(refresh, &QAction::triggered, this, [this] { m_model->refreshAll(); });
        addAction(refresh);
    }

    // Changes arrive from inside button handlers and checker answers: rows are rebuilt on the next turn, never
    // while one of their buttons is still handling its click.
    m_updates = std::make_unique<foundation::Coalescer>(*m_services.scheduler, [this] { synchronize(); });
    // Registered after m_updates exists, because the observer dereferences it. The first
    // synchronize() is called directly so that the rows are there as soon as the constructor
    // returns.
    m_changes = m_model->observeChanges([this] { m_updates->request(); });
    synchronize();
}

PermissionsDashboard::~PermissionsDashboard() {
    // The observer goes first, so that nothing asks the coalescer for another update during
    // teardown.
    m_changes.cancel();
    m_model->stopRefreshing();
}

QList<QWidget *> PermissionsDashboard::rows() const {
    return m_rows;
}

// Returns the first match, or null when the type is not listed. Headers, the empty state and
// custom rows that are not PermissionRow objects fail the cast and are passed over.
PermissionRow *PermissionsDashboard::rowFor(const grantel::PermissionType &type) const {
    for (auto *row : m_rows) {
        if (auto *permissionRow = qobject_cast<PermissionRow *>(row);
            permissionRow && permissionRow->item().id == type) {
            return permissionRow;
        }
    }
    return nullptr;
}

void PermissionsDashboard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The model's own flag is checked because show events can arrive more than once, and a second
    // startRefreshing() would replace the loop and start reading again.
    if (!m_model->isShown()) {
        m_model->startRefreshing();
    }
}

void PermissionsDashboard::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (m_model->isShown()) {
        m_model->stopRefreshing();
    }
}

void PermissionsDashboard::synchronize() {
    const auto groups = m_model->visibleGroups();
    // The shape is the group ids with the item types in order. Statuses are left out, so a changed
    // answer alone does not cost a rebuild, while an item that appears, vanishes or moves does.
    QList<std::pair<QString, QList<grantel::PermissionType>>> shape;
    for (const auto &group : groups) {
        QList<grantel::PermissionType> types;
        for (const auto &item : group.items) {
            types.append(item.id);
        }
        shape.append({group.id, types});
    }
    // Custom rows and accessories receive the status only when they are built, so either builder
    // forces a rebuild on every change. m_built matters when nothing is visible at first: the
    // empty shape equals the initial m_shape, and without the flag the empty state would not be
    // created.
    const bool inPlace = m_built && shape == m_shape && !m_builders.rowBuilder && !m_builders.accessoryBuilder;
    if (inPlace) {
        for (auto *row : std::as_const(m_rows)) {
            if (auto *permissionRow = qobject_cast<PermissionRow *>(row)) {
                const auto &item = permissionRow->item();
                permissionRow->setState(m_model->currentStatus(item), m_model->isRequesting(item.id));
            }
        }
    } else {
        m_shape = shape;
        rebuild(groups);
    }
    presentAlertIfNeeded();
}

void PermissionsDashboard::rebuild(const QList<PermissionsDashboardItemGroup> &groups) {
    for (auto *row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        // Deletes at once rather than later, which relies on updates arriving through the
        // coalescer and not from within a row's own click handler.
        delete row;
    }
    m_rows.clear();
    m_built = true;

    const auto add = [this](QWidget *row) {
        if (!row) {
            return;
        }
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    };
    const auto &copy = m_model->configuration().copy;
    if (groups.isEmpty()) {
        // The empty state joins m_rows like any other row, so the next rebuild removes it.
        add(m_builders.emptyStateBuilder ? m_builders.emptyStateBuilder() : new DefaultEmptyState(copy));
        return;
    }
    for (const auto &group : groups) {
        if (group.title) {
            add(m_builders.headerBuilder ? m_builders.headerBuilder(*group.title) : new DefaultHeaderRow(*group.title));
        }
        for (const auto &item : group.items) {
            add(makeRow(item));
        }
    }
}

QWidget *PermissionsDashboard::makeRow(const Item &item) {
    const auto status = m_model->currentStatus(item);
    // The callbacks hold copies of the item and its type, because the groups passed to rebuild()
    // are temporary and the buttons are clicked long after.
    auto request = [this, item] { m_model->request(item); };
    auto openSettings = [this, type = item.id] { m_model->openSettings(type); };
    if (m_builders.rowBuilder) {
        return m_builders.rowBuilder(item, status, std::move(request), std::move(openSettings));
    }
    const auto &configuration = m_model->configuration();
    return new PermissionRow({item, status, m_model->isRequesting(item.id), configuration.copy,
                              m_builders.accessoryBuilder ? m_builders.accessoryBuilder(item, status) : nullptr,
                              std::move(request), std::move(openSettings), m_builders.showsRequestButton,
                              m_builders.showsOpenSettingsButton, m_builders.statusViewBuilder,
                              configuration.localization, m_services.symbolIcon});
}

void PermissionsDashboard::presentAlertIfNeeded() {
    const auto error = m_model->alertError();
    // synchronize() runs for every change, so the error already on screen is remembered and not
    // presented again.
    if (error == m_presentedError) {
        return;
    }
    m_presentedError = error;
    if (!error) {
        return;
    }
    const auto &copy = m_model->configuration().copy;
    const auto message = m_model->alertMessage();
    m_services.alertPresenter->present(this, copy.errorTitle.text(), message ? message->text() : QString(),
                                       copy.errorDismiss.text(), [self = QPointer<PermissionsDashboard>(this)] {
                                           // The alert may be closed after the dashboard is gone,
                                           // hence the guarded pointer. Clearing m_presentedError
                                           // as well lets the same error be shown again if it
                                           // recurs.
                                           if (self) {
                                               self->m_presentedError.reset();
                                               self->m_model->dismissAlert();
                                           }
                                       });
}

} // namespace sorvel

#include "features/sidebar/application_sidebar_view.h"

#include "features/sidebar/sidebar_footer_view.h"
#include "features/sidebar/sidebar_menu_builder.h"
#include "features/sidebar/sidebar_rows.h"

#include "sorvel/ui/app_icon_provider.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/focus_ring.h"
#include "sorvel/ui/keyboard_context_menu.h"
#include "sorvel/ui/plain_text.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvel::features {

namespace {
// The row's key in the list: "global", or "app:" and the bundle identifier. Other rows (header, card) have none.
constexpr int rowKeyRole = Qt::UserRole + 1;
const QString globalKey = QStringLiteral("global");
const QString headerKey = QStringLiteral("header");
const QString emptyCardKey = QStringLiteral("empty");
QString appKey(const QString &bundleIdentifier) {
    return QStringLiteral("app:") + bundleIdentifier;
}
// Rows made within one change: those the list shows and a few more, at least a short screenful (the list may not
// be laid out yet) and at most more than a tall screen shows. The rest wait until they are scrolled into view, so a
// thousand imported applications do not leave a hundred rows built off screen.
constexpr int rowsMadeAtOnce = 100;
constexpr int rowsMadeAtOnceAtLeast = 24;
constexpr int rowsMadeBeyondView = 2;

bool showsTheSame(const SidebarGlobalRowModel &a, const SidebarGlobalRowModel &b) {
    // Selection is drawn by the row itself (setSelected), not by a new row.
    return a.requiredModifiers == b.requiredModifiers && a.modifierDescription == b.modifierDescription &&
           a.title == b.title && a.accessibilityLabel == b.accessibilityLabel;
}

bool showsTheSame(const ApplicationListRowModel &a, const ApplicationListRowModel &b) {
    return a.app.isIdenticalTo(b.app) && a.identity == b.identity && a.modifierIcons == b.modifierIcons &&
           a.iconOpacity == b.iconOpacity && a.nameOpacity == b.nameOpacity &&
           a.modifiersOpacity == b.modifiersOpacity && a.accessibilityHint == b.accessibilityHint &&
           a.statusMark == b.statusMark;
}
} // namespace

ApplicationSidebarView::ApplicationSidebarView(SidebarServices &services, SidebarSelectionBinding selection,
                                               QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<ApplicationSidebarViewModel>(services, std::move(selection))) {
    setObjectName(QStringLiteral("sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("sidebar-list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::openContextMenuFromKeyboard(*m_list);
    m_list->setSpacing(1);
    ui::FocusRing::attach(*m_list);
    column->addWidget(m_list, 1);

    m_footer = new SidebarFooterView(*m_model, this);
    column->addWidget(m_footer);

    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { selectionChosen(current); });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &ApplicationSidebarView::showContextMenu);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeDeferredRows(); });
    connect(m_model.get(), &ApplicationSidebarViewModel::appsChanged, this, &ApplicationSidebarView::rebuild);
    connect(m_model.get(), &ApplicationSidebarViewModel::globalModifierKeysChanged, this,
            &ApplicationSidebarView::rebuild);
    connect(m_model.get(), &ApplicationSidebarViewModel::selectionChanged, this,
            &ApplicationSidebarView::syncSelectionFromBinding);
    connect(m_model.get(), &ApplicationSidebarViewModel::deleteConfirmationChanged, this,
            &ApplicationSidebarView::showDeleteConfirmation);
    connect(m_model.get(), &ApplicationSidebarViewModel::globalResetConfirmationChanged, this,
            &ApplicationSidebarView::showResetConfirmation);
    connect(m_model.get(), &ApplicationSidebarViewModel::importExportAlertChanged, this,
            &ApplicationSidebarView::showAlert);
    m_importPresentation = new GestureImportConfirmationPresentation(
        m_model->importState(), {services.environment.importExportService(), services.strings, services.scheduler},
        this);
    rebuild();
}

ApplicationSidebarView::~ApplicationSidebarView() {
    // The list's and the add menu's signals must not reach the view model while the widgets go away.
    m_list->disconnect(this);
    m_addMenu->disconnect(this);
    // The presentation follows state that the view model owns, and the view model goes before the child objects.
    delete m_importPresentation;
}

void ApplicationSidebarView::buildHeader() {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sidebar-toolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 8, 6);
    m_title = new QLabel(m_model->text(QStringLiteral("shared.sidebar.title")), bar);
    m_title->setFont(ui::textStyleFont(ui::TextStyle::headline, font()));
    row->addWidget(m_title);
    row->addStretch();
    m_addButton = new QToolButton(bar);
    m_addButton->setObjectName(QStringLiteral("sidebar-add-button"));
    m_addButton->setIcon(ui::symbolIcon(QStringLiteral("plus")));
    m_addButton->setAutoRaise(true);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setToolTip(m_model->addApplicationHelpText());
    m_addButton->setAccessibleName(m_model->addApplicationHelpText());
    m_addMenu = new QMenu(m_addButton);
    m_addMenu->setObjectName(QStringLiteral("sidebar-add-menu"));
    // The running applications it offers are followed only while it is open, and it is filled again as they launch
    // and end.
    connect(m_addMenu, &QMenu::aboutToShow, this, [this] {
        m_model->setAddMenuShown(true);
        fillAddMenu(m_addMenu);
    });
    connect(m_addMenu, &QMenu::aboutToHide, this, [this] { m_model->setAddMenuShown(false); });
    connect(m_model.get(), &ApplicationSidebarViewModel::runningAppsChanged, this, [this] {
        if (m_addMenu->isVisible()) {
            fillAddMenu(m_addMenu);
        }
    });
    m_addButton->setMenu(m_addMenu);
    // The style's own mark on a raised-on-hover button is too faint to find on a dark desktop.
    ui::FocusRing::attach(*m_addButton);
    // The menu is built when it opens; fill it once now so that it is never empty before then.
    fillAddMenu(m_addMenu);
    row->addWidget(m_addButton);
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void ApplicationSidebarView::fillAddMenu(QMenu *menu) {
    // Filled again while open: the item the pointer or the keyboard is on stays the active one.
    const QString active = menu->activeAction() ? menu->activeAction()->objectName() : QString();
    menu->clear();
    populateMenu(*menu, m_model->addMenuItems(), [this](const QString &id) { return applicationIcon(id); });
    if (active.isEmpty()) {
        return;
    }
    for (auto *action : menu->actions()) {
        if (action->objectName() == active) {
            menu->setActiveAction(action);
            break;
        }
    }
}

QIcon ApplicationSidebarView::applicationIcon(const QString &bundleIdentifier) const {
    if (auto *icons = m_model->services().icons) {
        return icons->icon(bundleIdentifier);
    }
    return ui::symbolIcon(QStringLiteral("app.fill"));
}

void ApplicationSidebarView::rebuild() {
    // Only the rows that changed are made anew: with a thousand applications, remaking every row widget on each edit
    // costs the GUI thread seconds. Rows are matched by key; a row whose key is gone is removed, a new key gets a
    // new row at its place, and a row that shows something else gets a new widget.
    m_syncingSelection = true;
    QList<PlannedSidebarRow> planned;
    const auto globalModel = m_model->globalRow();
    planned.append({globalKey,
                    [this, globalModel] {
                        auto *row = new SidebarGlobalRow(globalModel, m_model->services().strings);
                        row->setToolTip(ui::plainTextToolTip(row->accessibleName()));
                        return static_cast<QWidget *>(row);
                    },
                    [globalModel](QWidget *shown) {
                        auto *row = qobject_cast<SidebarGlobalRow *>(shown);
                        return row && showsTheSame(row->model(), globalModel);
                    },
                    true});
    const auto apps = m_model->sortedApps();
    if (apps.isEmpty()) {
        planned.append({emptyCardKey, [this] { return makeEmptyState(); }, [](QWidget *) { return true; }, false});
    } else {
        planned.append({headerKey,
                        [this] {
                            return static_cast<QWidget *>(
                                new ApplicationSidebarHeader(false, m_model->services().strings));
                        },
                        [](QWidget *) { return true; }, false});
        for (const auto &app : apps) {
            const auto rowModel = m_model->applicationRow(app);
            planned.append({appKey(app.bundleIdentifier),
                            // Kept while the row waits to be made (a thousand of them after a large import): it
                            // holds the application alone and works the row's texts out when it is made.
                            [this, app] {
                                auto *row = new ApplicationListRow(m_model->applicationRow(app),
                                                                   applicationIcon(app.bundleIdentifier));
                                row->setToolTip(ui::plainTextToolTip(row->model().accessibilityHint));
                                return static_cast<QWidget *>(row);
                            },
                            [rowModel](QWidget *shown) {
                                auto *row = qobject_cast<ApplicationListRow *>(shown);
                                return row && showsTheSame(row->model(), rowModel);
                            },
                            true});
        }
    }
    applyPlannedRows(planned);
    m_syncingSelection = false;
    fitWrappingRows();
    syncSelectionFromBinding();
}

void ApplicationSidebarView::applyPlannedRows(const QList<PlannedSidebarRow> &planned) {
    QSet<QString> wanted;
    wanted.reserve(planned.size());
    for (const auto &row : planned) {
        wanted.insert(row.key);
    }
    for (int row = m_list->count() - 1; row >= 0; --row) {
        const QString key = m_list->item(row)->data(rowKeyRole).toString();
        if (!wanted.contains(key)) {
            m_deferredRows.remove(key);
            delete m_list->takeItem(row);
        }
    }
    const auto keyAt = [this](int row) { return m_list->item(row)->data(rowKeyRole).toString(); };
    int made = 0;
    // Made now while few rows were made in this change (no more than the list shows); the rest on later turns.
    // Once a row was made its height is known, and with it how many rows the list shows.
    const auto madeAtOnce = [this] {
        return m_madeRowSize.height() > 0
                   ? std::clamp(m_list->viewport()->height() / m_madeRowSize.height() + rowsMadeBeyondView,
                                rowsMadeAtOnceAtLeast, rowsMadeAtOnce)
                   : rowsMadeAtOnce;
    };
    const auto place = [this, &made, &madeAtOnce](QListWidgetItem *item, const PlannedSidebarRow &row) {
        if (made < madeAtOnce() || !m_madeRowSize.isValid()) {
            m_deferredRows.remove(row.key);
            setRowWidget(item, row.make());
            ++made;
        } else {
            deferRowWidget(item, row.key, row.make);
        }
    };
    int position = 0;
    while (position < planned.size()) {
        const auto &row = planned.at(position);
        if (position < m_list->count() && keyAt(position) == row.key) {
            auto *item = m_list->item(position);
            if (m_deferredRows.contains(row.key)) {
                m_deferredRows.insert(row.key, row.make);
            } else if (!row.showsTheSame(m_list->itemWidget(item))) {
                place(item, row);
            }
            ++position;
            continue;
        }
        // A run of rows that are not at their place: new keys, or keys that moved (say after a rename), whose old
        // places go. The run ends at the row the list already shows next.
        const QString shownNext = position < m_list->count() ? keyAt(position) : QString();
        int end = position;
        while (end < planned.size() && (shownNext.isNull() || planned.at(end).key != shownNext)) {
            ++end;
        }
        QSet<QString> run;
        for (int index = position; index < end; ++index) {
            run.insert(planned.at(index).key);
        }
        for (int later = m_list->count() - 1; later > position; --later) {
            if (run.contains(keyAt(later))) {
                m_deferredRows.remove(keyAt(later));
                delete m_list->takeItem(later);
            }
        }
        // One insertion for the whole run: the list lays out every row widget it holds at each insertion, so rows
        // inserted one by one cost the square of the rows (seconds for a thousand imported applications).
        m_list->insertItems(position, QStringList(end - position, QString()));
        for (int index = position; index < end; ++index) {
            auto *inserted = m_list->item(index);
            inserted->setData(Qt::DisplayRole, QVariant());
            inserted->setData(rowKeyRole, planned.at(index).key);
            if (!planned.at(index).selectable) {
                // Not an item of the list to the keyboard either: the arrow keys pass over the section header and
                // the card.
                inserted->setFlags(Qt::NoItemFlags);
            }
            place(inserted, planned.at(index));
        }
        position = end;
    }
    // Once the list has laid the rows out, so that it is known which are on screen.
    if (!m_deferredRows.isEmpty() && !m_deferredRowsTask.isPending()) {
        m_deferredRowsTask = m_model->services().scheduler.post([this] { makeDeferredRows(); });
    }
}

void ApplicationSidebarView::setRowWidget(QListWidgetItem *item, QWidget *row) {
    item->setToolTip(row->toolTip());
    row->setToolTip({});
    item->setSizeHint(row->sizeHint().expandedTo(QSize(0, row->minimumHeight())));
    if (qobject_cast<ApplicationListRow *>(row)) {
        m_madeRowSize = item->sizeHint();
    }
    // The widget it replaces, if any, is deleted by the list.
    m_list->setItemWidget(item, row);
}

void ApplicationSidebarView::deferRowWidget(QListWidgetItem *item, const QString &key,
                                            std::function<QWidget *()> make) {
    if (m_list->itemWidget(item)) {
        m_list->removeItemWidget(item);
    }
    item->setSizeHint(m_madeRowSize);
    m_deferredRows.insert(key, std::move(make));
}

void ApplicationSidebarView::makeDeferredRows() {
    if (m_deferredRows.isEmpty()) {
        return;
    }
    // Only the rows on screen: the others are made when they are scrolled into view.
    const QRect shown = m_list->viewport()->rect();
    const QString selected = selectedKey();
    for (int row = 0; row < m_list->count(); ++row) {
        auto *item = m_list->item(row);
        const QString key = item->data(rowKeyRole).toString();
        if (!m_deferredRows.contains(key) || !m_list->visualItemRect(item).intersects(shown)) {
            continue;
        }
        QWidget *made = m_deferredRows.take(key)();
        setRowWidget(item, made);
        if (auto *app = qobject_cast<ApplicationListRow *>(made)) {
            app->setSelected(key == selected);
        }
    }
}

bool ApplicationSidebarView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        fitWrappingRows();
        makeDeferredRows();
    }
    return QWidget::eventFilter(watched, event);
}

void ApplicationSidebarView::fitWrappingRows() {
    const int width = m_list->viewport()->width();
    for (int row = 0; row < m_list->count(); ++row) {
        auto *item = m_list->item(row);
        auto *widget = qobject_cast<ui::EmptyStateCard *>(m_list->itemWidget(item));
        if (!widget) {
            continue;
        }
        const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
        item->setSizeHint(QSize(width, height > 0 ? height : widget->sizeHint().height()));
    }
}

QWidget *ApplicationSidebarView::makeEmptyState() {
    auto *actions = new QWidget();
    auto *stack = new QVBoxLayout(actions);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    auto *add = new QToolButton(actions);
    add->setObjectName(QStringLiteral("sidebar-empty-add-button"));
    add->setText(m_model->text(QStringLiteral("add.app")));
    add->setIcon(ui::symbolIcon(QStringLiteral("plus")));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(add);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillAddMenu(menu); });
    fillAddMenu(menu);
    add->setMenu(menu);
    stack->addWidget(add, 0, Qt::AlignHCenter);
    auto *hint = new QLabel(m_model->text(QStringLiteral("shared.sidebar.empty.add.app.hint")), actions);
    hint->setObjectName(QStringLiteral("sidebar-empty-hint"));
    hint->setFont(ui::textStyleFont(ui::TextStyle::footnote, font()));
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    hint->setMaximumWidth(260);
    stack->addWidget(hint, 0, Qt::AlignHCenter);

    auto *card = new ui::EmptyStateCard(
        m_model->text(QStringLiteral("no.apps.yet"), QStringLiteral("Localizable")),
        m_model->text(QStringLiteral("add.an.app.to.get.started"), QStringLiteral("Localizable")),
        QStringLiteral("rectangle.badge.plus"), actions);
    card->setObjectName(QStringLiteral("sidebar-empty-state"));
    card->setContentsMargins(0, 12, 0, 12);
    return card;
}

QString ApplicationSidebarView::selectedKey() const {
    const auto selection = m_model->selection();
    return !selection ? QString() : selection->isGlobal() ? globalKey : appKey(selection->appInfo()->bundleIdentifier);
}

void ApplicationSidebarView::syncSelectionFromBinding() {
    const QString wanted = selectedKey();
    m_syncingSelection = true;
    QListWidgetItem *found = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        auto *item = m_list->item(row);
        const bool selected = !wanted.isEmpty() && item->data(rowKeyRole).toString() == wanted;
        if (selected) {
            found = item;
        }
        if (auto *global = qobject_cast<SidebarGlobalRow *>(m_list->itemWidget(item))) {
            global->setSelected(selected);
        } else if (auto *app = qobject_cast<ApplicationListRow *>(m_list->itemWidget(item))) {
            app->setSelected(selected);
        }
    }
    if (found) {
        m_list->setCurrentItem(found);
    } else {
        m_list->setCurrentItem(nullptr);
        m_list->clearSelection();
    }
    m_syncingSelection = false;
}

void ApplicationSidebarView::selectionChosen(QListWidgetItem *item) {
    if (m_syncingSelection || !item) {
        return;
    }
    const QString key = item->data(rowKeyRole).toString();
    if (key == globalKey) {
        m_model->select(SidebarSelection::global());
        return;
    }
    for (const auto &app : m_model->sortedApps()) {
        if (key == appKey(app.bundleIdentifier)) {
            m_model->select(SidebarSelection::app(app));
            return;
        }
    }
}

QMenu *ApplicationSidebarView::contextMenuForItem(QListWidgetItem *item) {
    if (!item) {
        return nullptr;
    }
    const QString key = item->data(rowKeyRole).toString();
    QList<SidebarMenuItem> items;
    if (key == globalKey) {
        items = m_model->globalContextMenu();
    } else {
        for (const auto &app : m_model->sortedApps()) {
            if (key == appKey(app.bundleIdentifier)) {
                items = m_model->applicationContextMenu(app);
                break;
            }
        }
    }
    if (items.isEmpty()) {
        return nullptr;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebar-context-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    populateMenu(*menu, items, [this](const QString &id) { return applicationIcon(id); });
    return menu;
}

void ApplicationSidebarView::showContextMenu(const QPoint &position) {
    if (auto *menu = contextMenuForItem(m_list->itemAt(position))) {
        menu->popup(m_list->viewport()->mapToGlobal(position));
    }
}

} // namespace sorvel::features

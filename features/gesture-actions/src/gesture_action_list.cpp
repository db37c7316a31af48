/*
 * Shows a list of actions that can be selected, reordered, edited and deleted, and swaps it for an
 * empty page with add buttons when there are none. The widget does not change its own actions:
 * menu items, keys and drops call the matching callback, and the owner hands back the resulting
 * list through setActions. From m_actions, refreshRows makes the row contents that the model gives
 * to the view, so positions mean the same in both. Selection set from code is silent, and the
 * methods here that act for the user emit selectionChanged themselves.
 */
#include "features/gesture_actions/gesture_action_list.h"

#include "action_list_empty_action_group.h"
#include "gesture_action_row_delegate.h"

#include "features/gesture_actions/gesture_action_add_menu.h"
#include "features/gesture_actions/gesture_action_catalog.h"
#include "features/gesture_actions/gesture_action_list_model.h"

#include "sorvel/ui/focus_ring.h"
#include "sorvel/ui/keyboard_context_menu.h"
#include "sorvel/ui/symbol_icons.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

const QString gesturesTable = QStringLiteral("Gestures");
const QString sharedTable = QStringLiteral("Shared");

// The menu owns the returned action, so callers only connect it and set its state. The object name
// identifies the item whatever language its title is in.
QAction *addItem(QMenu &menu, const QString &symbol, const QString &title, const QString &name) {
    auto *action = menu.addAction(ui::symbolIcon(symbol), title);
    action->setObjectName(name);
    return action;
}

} // namespace

// Wires the view to the model and the callbacks. The model must be set before the selection model
// is connected, because setModel gives the view a new selection model and a connection to the
// earlier one would hear nothing.
GestureActionList::GestureActionList(const StringLookup &strings, GestureActionListCallbacks callbacks, QWidget *parent)
    : QWidget(parent), m_strings(strings), m_callbacks(std::move(callbacks)), m_model(new GestureActionListModel(this)),
      m_stack(new QStackedWidget(this)), m_listView(new QListView(m_stack)), m_emptyState(nullptr) {
    setObjectName(QStringLiteral("actions-list"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_listView->setObjectName(QStringLiteral("actions-list-view"));
    // A drop ends in this handler instead of in the model's rows. The positions and the
    // destination go to onMove unchanged, the same callback that moveSelected uses.
    m_model->setMoveHandler(
        [this](const QList<int> &positions, int destination) { m_callbacks.onMove(positions, destination); });
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(new GestureActionRowDelegate(m_listView));
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setDragDropMode(QAbstractItemView::InternalMove);
    m_listView->setDefaultDropAction(Qt::MoveAction);
    m_listView->setDragEnabled(true);
    // Rows with a parameter description have a second line and are taller, so the view has to
    // measure rows one by one.
    m_listView->setUniformItemSizes(false);
    m_listView->setSpacing(2);
    // With this policy the view emits customContextMenuRequested instead of handling the event
    // itself, which is what leads to showContextMenu.
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::openContextMenuFromKeyboard(*m_listView);
    ui::FocusRing::attach(*m_listView);
    // The filter sees the view's key presses before the view does, so eventFilter can claim
    // Delete, Return and Alt+Up/Down.
    m_listView->installEventFilter(this);
    m_listView->setAccessibleName(strings.string(QStringLiteral("gestures.detail.actions.title"), gesturesTable));
    connect(m_listView, &QListView::customContextMenuRequested, this, &GestureActionList::showContextMenu);
    connect(m_listView, &QListView::doubleClicked, this, [this](const QModelIndex &index) { activate(index.row()); });
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT selectionChanged(); });

    m_emptyState = makeEmptyState();
    m_stack->addWidget(m_listView);
    m_stack->addWidget(m_emptyState);
    // There are no actions until setActions is called, so the empty page comes first.
    m_stack->setCurrentWidget(m_emptyState);
}

GestureActionList::~GestureActionList() = default;

// m_actions has to be replaced first, since refreshRows reads it. The page is chosen last, when
// the rows are already in place.
void GestureActionList::setActions(const QList<GestureAction> &actions) {
    m_actions = actions;
    refreshRows();
    m_stack->setCurrentWidget(m_actions.isEmpty() ? m_emptyState : m_listView);
}

// Rebuilds the rows from the present m_actions, asking parameterDescription again for each one, so
// it also serves when only a description has changed.
void GestureActionList::refreshRows() {
    QList<GestureActionRowContent> rows;
    rows.reserve(m_actions.size());
    for (const auto &action : m_actions) {
        rows.append(GestureActionRowContent::make(action, m_callbacks.parameterDescription(action), m_strings));
    }
    // A model reset clears the selection and the last line sets it again. Blocking this widget's
    // signals keeps listeners from seeing that as a change by the user.
    const QSignalBlocker blocker(this);
    // Must be read before setRows, because a list of a different length resets the model. With row
    // 2 selected, a new list of three actions keeps row 2, while a list of two ends with nothing
    // selected.
    const auto selected = selection();
    m_model->setRows(std::move(rows));
    // Rows that gained or lost their second line change height.
    m_listView->doItemsLayout();
    setSelection(selected && *selected < m_actions.size() ? selected : std::nullopt);
}

bool GestureActionList::isShowingEmptyState() const {
    return m_stack->currentWidget() == m_emptyState;
}

// The view is in single selection mode, so the first index is the only one. Empty means that no
// row is selected.
std::optional<int> GestureActionList::selection() const {
    const auto selected = m_listView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.first().row();
}

// Selects a row without emitting selectionChanged; callers that act for the user emit it
// themselves. Nullopt or a position outside the model's rows clears the selection. Only this
// widget's signals are blocked, not those of the selection model, so the view still repaints.
void GestureActionList::setSelection(std::optional<int> position) {
    const QSignalBlocker blocker(this);
    auto *selectionModel = m_listView->selectionModel();
    if (!position || *position < 0 || *position >= m_model->rowCount()) {
        selectionModel->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(*position);
    // The row becomes the current index as well as the selected one, so arrow keys continue from
    // it.
    selectionModel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Shared by double click and Return. A position out of range, or an action that canEditAction
// turns down, is ignored without a signal.
void GestureActionList::activate(int position) {
    if (position < 0 || position >= m_actions.size() || !m_callbacks.canEditAction(m_actions.at(position))) {
        return;
    }
    m_callbacks.onEdit(position);
}

// Moves one action so that it ends up at position to. Out of range positions and a move onto
// itself do nothing, which is why Alt+Up on the first row and Alt+Down on the last have no effect.
// With three actions, moving 0 to 1 passes destination 2, the gap after the second action; moving
// 2 to 1 passes destination 1, the gap before it.
void GestureActionList::moveSelected(int from, int to) {
    if (from < 0 || from >= m_actions.size() || to < 0 || to >= m_actions.size() || from == to) {
        return;
    }
    // The destination counts places in the list as it was before the move.
    m_callbacks.onMove({from}, to < from ? to : to + 1);
    // The moved action stays selected, so that the next press moves it further.
    setSelection(to);
    Q_EMIT selectionChanged();
}

// Builds one of two menus. Without a position, for a click on free space, it offers only adding
// and pasting. With a valid position it offers the commands for that row, and with an invalid one
// it leaves the menu empty, so showContextMenu opens nothing.
void GestureActionList::fillContextMenu(QMenu &menu, std::optional<int> position) {
    if (!position) {
        auto *add = menu.addMenu(ui::symbolIcon(QStringLiteral("plus")),
                                 m_strings.string(QStringLiteral("gestures.detail.menu.add.action"), gesturesTable));
        add->setObjectName(QStringLiteral("actions-menu-add"));
        // actionAvailability is dereferenced here, so it must be set by the time the menu is
        // opened on free space.
        GestureActionAddMenuItems::populate(*add, m_strings, *m_callbacks.actionAvailability,
                                            [this](const GestureAction &action) { m_callbacks.onAddAction(action); });
        auto *paste = addItem(menu, QStringLiteral("doc.on.clipboard"),
                              m_strings.string(QStringLiteral("gestures.actions.menu.paste"), gesturesTable),
                              QStringLiteral("actions-menu-paste"));
        connect(paste, &QAction::triggered, this, [this] { m_callbacks.onPasteActions(); });
        return;
    }
    const int index = *position;
    if (index < 0 || index >= m_actions.size()) {
        return;
    }
    const GestureAction action = m_actions.at(index);
    // Opening the menu on a row selects it, as a click would.
    if (selection() != index) {
        // setSelection is silent, so the signal has to be sent by hand for listeners to follow the
        // new row.
        setSelection(index);
        Q_EMIT selectionChanged();
    }
    if (m_callbacks.canEditAction(action)) {
        auto *edit = addItem(menu, QStringLiteral("pencil"),
                             m_strings.string(QStringLiteral("shared.common.button.edit"), sharedTable),
                             QStringLiteral("actions-menu-edit"));
        connect(edit, &QAction::triggered, this, [this, index] { m_callbacks.onEdit(index); });
    }
    auto *copy = addItem(menu, QStringLiteral("doc.on.doc"),
                         m_strings.string(QStringLiteral("gestures.actions.menu.copy"), gesturesTable),
                         QStringLiteral("actions-menu-copy"));
    connect(copy, &QAction::triggered, this, [this, index] { m_callbacks.onCopyActions({index}); });
    auto *test = addItem(menu, QStringLiteral("play"),
                         m_strings.string(QStringLiteral("gestures.detail.test.action.button"), gesturesTable),
                         QStringLiteral("actions-menu-test"));
    test->setEnabled(m_callbacks.canTestAction(action));
    // The action is captured by value, so the test runs the one the menu was opened on. The other
    // row commands capture its position.
    connect(test, &QAction::triggered, this, [this, action] { m_callbacks.onTest(action); });
    // Dragging is not the only way to reorder: the keyboard moves the selected action one place with Alt+Up/Down.
    auto *moveUp = addItem(menu, QStringLiteral("arrow.up"),
                           m_strings.string(QStringLiteral("gestures.actions.menu.move.up"), gesturesTable),
                           QStringLiteral("actions-menu-move-up"));
    // This menu exists only while it is open, so the shortcut shown here does not work on its own
    // afterwards; eventFilter handles the same keys when the list has the focus.
    moveUp->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Up));
    moveUp->setEnabled(index > 0);
    connect(moveUp, &QAction::triggered, this, [this, index] { moveSelected(index, index - 1); });
    auto *moveDown = addItem(menu, QStringLiteral("arrow.down"),
                             m_strings.string(QStringLiteral("gestures.actions.menu.move.down"), gesturesTable),
                             QStringLiteral("actions-menu-move-down"));
    moveDown->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Down));
    // With three actions this is enabled for positions 0 and 1 and disabled for 2, the last one.
    moveDown->setEnabled(index + 1 < m_actions.size());
    connect(moveDown, &QAction::triggered, this, [this, index] { moveSelected(index, index + 1); });
    menu.addSeparator();
    auto *paste = addItem(menu, QStringLiteral("doc.on.clipboard"),
                          m_strings.string(QStringLiteral("gestures.actions.menu.paste"), gesturesTable),
                          QStringLiteral("actions-menu-paste"));
    connect(paste, &QAction::triggered, this, [this] { m_callbacks.onPasteActions(); });
    auto *remove = addItem(menu, QStringLiteral("trash"),
                           m_strings.string(QStringLiteral("shared.common.button.delete"), sharedTable),
                           QStringLiteral("actions-menu-delete"));
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setEnabled(m_callbacks.isDeleteEnabled(index));
    connect(remove, &QAction::triggered, this, [this, index] { m_callbacks.onRequestDelete(index); });
}

// The position is in viewport coordinates, as indexAt expects, so it is also mapped to the screen
// through the viewport and not through this widget. exec returns when the menu closes, which lets
// the menu live on the stack.
void GestureActionList::showContextMenu(const QPoint &position) {
    const QModelIndex index = m_listView->indexAt(position);
    QMenu menu(this);
    fillContextMenu(menu, index.isValid() ? std::optional<int>(index.row()) : std::nullopt);
    if (!menu.isEmpty()) {
        menu.exec(m_listView->viewport()->mapToGlobal(position));
    }
}

// Handles the list's keys for the selected row. Returning true stops the view from also acting on
// the key; without a selection, and for other keys, the event goes on as usual.
bool GestureActionList::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto selected = selection();
        if (!selected) {
            return QWidget::eventFilter(watched, event);
        }
        // Keys on the number pad carry KeypadModifier. Dropping it lets the pad's Enter count as
        // Enter with no modifier held.
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete && modifiers == Qt::ShiftModifier) {
            m_callbacks.onDeleteOffsets({*selected});
            return true;
        }
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && modifiers == Qt::NoModifier) {
            if (m_callbacks.isDeleteEnabled(*selected)) {
                m_callbacks.onRequestDelete(*selected);
            }
            // The key is consumed even when deleting is disabled, so the view does not get it in
            // that case either.
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            activate(*selected);
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && modifiers == Qt::AltModifier) {
            // At either end this gives -1 or the size of the list, and moveSelected ignores both.
            moveSelected(*selected, key->key() == Qt::Key_Up ? *selected - 1 : *selected + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Builds the page shown while there are no actions. Its buttons use the same onAddAction and
// onPasteActions callbacks as the context menu for free space.
QWidget *GestureActionList::makeEmptyState() {
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("actions-list-empty"));
    page->setMinimumHeight(140);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(8);
    layout->addStretch(1);

    auto *titleRow = new QWidget(page);
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    auto *icon = new QLabel(titleRow);
    icon->setPixmap(ui::tintedSymbolPixmap(QStringLiteral("checklist"), 16, palette().color(QPalette::PlaceholderText),
                                           devicePixelRatioF()));
    auto *title = new QLabel(m_strings.string(QStringLiteral("gestures.actions.empty.title"), gesturesTable), titleRow);
    title->setForegroundRole(QPalette::PlaceholderText);
    titleLayout->addStretch(1);
    titleLayout->addWidget(icon);
    titleLayout->addWidget(title);
    titleLayout->addStretch(1);
    layout->addWidget(titleRow);

    auto *hint = new QLabel(m_strings.string(QStringLiteral("gestures.actions.empty.hint"), gesturesTable), page);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    QFont caption = hint->font();
    // The lower limit keeps the size above zero, which setPointSizeF requires: 10 points becomes
    // 8.5, and 2 points becomes 1 instead of 0.5.
    caption.setPointSizeF(std::max(1.0, caption.pointSizeF() - 1.5));
    hint->setFont(caption);
    layout->addWidget(hint);

    auto *addButton = new QToolButton(page);
    addButton->setObjectName(QStringLiteral("actions-empty-add"));
    addButton->setText(m_strings.string(QStringLiteral("gestures.detail.menu.add.action"), gesturesTable));
    addButton->setIcon(ui::symbolIcon(QStringLiteral("plus")));
    addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton->setPopupMode(QToolButton::InstantPopup);
    auto *addMenu = new QMenu(addButton);
    // Categories as sections of one menu, each template a direct item.
    connect(addMenu, &QMenu::aboutToShow, addMenu, [this, addMenu] {
        // The menu is filled anew each time it opens, so the items of the last opening must go
        // first or they would pile up.
        addMenu->clear();
        for (const auto &category : GestureActionCatalog::categories()) {
            addMenu->addSection(m_strings.string(category.titleKey, category.titleTable));
            for (const auto &entry : category.templates) {
                auto *item = addMenu->addAction(ui::symbolIcon(entry.systemImage),
                                                m_strings.string(entry.titleKey, entry.titleTable));
                item->setProperty("templateID", entry.id);
                // The entry's action is copied into the handler, because the loop's reference does
                // not outlive this filling of the menu.
                connect(item, &QAction::triggered, this,
                        [this, action = entry.action] { m_callbacks.onAddAction(action); });
            }
        }
    });
    addButton->setMenu(addMenu);

    auto *shortcutButton = new QPushButton(
        ui::symbolIcon(QStringLiteral("command")),
        m_strings.string(QStringLiteral("gestures.actions.title.keyboard.shortcut"), gesturesTable), page);
    shortcutButton->setObjectName(QStringLiteral("actions-empty-keyboard-shortcut"));
    connect(shortcutButton, &QPushButton::clicked, this,
            [this] { m_callbacks.onAddAction(GestureAction::core(ordane::Action::keyboardShortcut(QString()))); });

    auto *pasteButton =
        new QPushButton(ui::symbolIcon(QStringLiteral("doc.on.clipboard")),
                        m_strings.string(QStringLiteral("gestures.actions.menu.paste"), gesturesTable), page);
    pasteButton->setObjectName(QStringLiteral("actions-empty-paste"));
    connect(pasteButton, &QPushButton::clicked, this, [this] { m_callbacks.onPasteActions(); });

    auto *group = new ActionListEmptyActionGroup({addButton, shortcutButton, pasteButton}, page);
    group->setObjectName(QStringLiteral("actions-empty-controls"));
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

} // namespace sorvel::features

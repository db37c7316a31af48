/*
 * Shows the gestures of one scope in a list that can be selected, reordered, edited and deleted
 * from, with a block of inherited gestures above it or an empty-state card instead of both. User
 * input goes to the view model, and the view model's signals come back to rebuild the rows, the
 * selection, the editor sheet and the delete box. Selection travels both ways, so m_syncing marks
 * the changes made here and keeps them from being reported back as the user's. The two item models
 * hold copies of the rows, which reload() replaces as a whole.
 */
#include "features/gesture-list/gestures_list_view.h"

#include "features/gesture_detail/gestures_editor_view.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/focus_ring.h"
#include "sorvel/ui/keyboard_context_menu.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_icons.h"

#include <QDataStream>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {
// The payload under this type is a list of row numbers, which mean something only in the list they
// were dragged from.
const QString rowsMimeType = QStringLiteral("application/x-sorvel-gesture-rows");
} // namespace

// The reset drops the view's selection and current row, so the caller has to restore them
// afterwards, as reload() does.
void GesturesListItemModel::setRows(QList<GesturesListRowData> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// An index past the end, such as one kept from before the rows shrank, gives nullopt just like an
// invalid one.
std::optional<GesturesListRowData> GesturesListItemModel::rowAt(const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return std::nullopt;
    }
    return m_rows.at(index.row());
}

// Signals only the rows whose flag changes: moving from row 2 to row 5 repaints those two and,
// unlike setRows(), leaves the view's selection and scrolling alone. With no id, the flag is
// cleared wherever it was set.
void GesturesListItemModel::setSingleSelection(const std::optional<QUuid> &id) {
    for (int row = 0; row < m_rows.size(); ++row) {
        auto &data = m_rows[row];
        const bool selected = id == data.gesture.id;
        if (selected != data.isSelected) {
            data.isSelected = selected;
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}

// The list is flat, so a valid parent has no children.
int GesturesListItemModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant GesturesListItemModel::data(const QModelIndex &index, int role) const {
    const auto row = rowAt(index);
    if (!row) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row->gesture.name;
    // The view's selection code goes from an index to its gesture through this role, not through
    // row numbers.
    case gestureIDRole:
        return row->gesture.id;
    default:
        return {};
    }
}

Qt::ItemFlags GesturesListItemModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) {
        // Only the root accepts drops and the rows do not, so a drop lands between rows and never
        // on one. Without a move handler, as in the inherited list, nothing can be dragged or
        // dropped.
        return m_move ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_move) {
        flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

QStringList GesturesListItemModel::mimeTypes() const {
    return {rowsMimeType};
}

QMimeData *GesturesListItemModel::mimeData(const QModelIndexList &indexes) const {
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    for (const auto &index : indexes) {
        // Written as qint64 because dropMimeData() reads that type back; the two must change
        // together. The caller takes ownership of the returned object.
        stream << qint64(index.row());
    }
    auto *data = new QMimeData;
    data->setData(rowsMimeType, encoded);
    return data;
}

bool GesturesListItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                         const QModelIndex &parent) {
    if (!m_move || action != Qt::MoveAction || !data->hasFormat(rowsMimeType)) {
        return false;
    }
    // The set sorts the rows and drops duplicates, whatever order the selection was encoded in.
    std::set<qsizetype> offsets;
    QDataStream stream(data->data(rowsMimeType));
    while (!stream.atEnd()) {
        qint64 offset = 0;
        stream >> offset;
        if (offset >= 0 && offset < m_rows.size()) {
            offsets.insert(offset);
        }
    }
    // The destination is the gap before that row, counted before anything moves. In a list of
    // five, a drop between the second and third rows gives 2, and a drop in the free space below
    // the rows gives 5.
    qsizetype destination = row >= 0 ? row : (parent.isValid() ? parent.row() : m_rows.size());
    if (!offsets.empty()) {
        m_move(offsets, destination);
    }
    // The store moved the gestures and the rows are rebuilt from it: the view must not remove the dragged rows.
    return false;
}

GesturesListView::GesturesListView(GesturesListViewModel &model, const GestureEditorServices &editorServices,
                                   QWidget *parent)
    : QWidget(parent), m_model(model), m_editorServices(editorServices) {
    setObjectName(QStringLiteral("gestures-list-view"));
    const auto &strings = m_editorServices.strings;
    // The pages are chosen by index in reload(): 0 is the lists and 1 the empty state, so the
    // order of the two addWidget() calls on this stack matters.
    m_stack = new QStackedLayout(this);

    m_sections = new QWidget(this);
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);

    m_inheritedBlock = new QWidget(m_sections);
    auto *inherited = new QVBoxLayout(m_inheritedBlock);
    inherited->setContentsMargins(20, 8, 20, 12);
    inherited->setSpacing(8);
    m_inheritedHeader = new ui::StyledLabel(QString(), ui::TextStyle::subheadline, QFont::Normal,
                                            ui::AppColor::SystemRole::secondary, m_inheritedBlock);
    m_inheritedHelp = new ui::StyledLabel(QString(), ui::TextStyle::footnote, QFont::Normal,
                                          ui::AppColor::SystemRole::secondary, m_inheritedBlock);
    m_inheritedHelp->setWordWrap(true);
    m_inheritedList = new QListView(m_inheritedBlock);
    m_inheritedList->setObjectName(QStringLiteral("gestures-list-inherited"));
    // This list is for display only: it takes no selection, focus or mouse input. It also has no
    // scroll bar, because reload() makes it tall enough for its rows.
    m_inheritedList->setSelectionMode(QAbstractItemView::NoSelection);
    m_inheritedList->setFocusPolicy(Qt::NoFocus);
    m_inheritedList->setFrameShape(QFrame::NoFrame);
    m_inheritedList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inheritedList->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_inheritedItems = new GesturesListItemModel(this);
    m_inheritedList->setModel(m_inheritedItems);
    m_inheritedList->setItemDelegate(new GesturesListRowDelegate(
        strings, m_editorServices.defaults, [this](const QModelIndex &index) { return m_inheritedItems->rowAt(index); },
        m_inheritedList));
    inherited->addWidget(m_inheritedHeader);
    inherited->addWidget(m_inheritedHelp);
    inherited->addWidget(m_inheritedList);
    sections->addWidget(m_inheritedBlock);

    m_list = new QListView(m_sections);
    m_list->setObjectName(QStringLiteral("gestures-list"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::openContextMenuFromKeyboard(*m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    ui::FocusRing::attach(*m_list);
    m_list->setSpacing(1);
    m_items = new GesturesListItemModel(this);
    // Only this model gets a move handler, which is what makes its rows draggable. The handler
    // does not touch the rows; they follow when the view model reports the changed content.
    m_items->setMoveHandler(
        [this](const std::set<qsizetype> &offsets, qsizetype destination) { m_model.move(offsets, destination); });
    m_list->setModel(m_items);
    m_list->setItemDelegate(new GesturesListRowDelegate(
        strings, m_editorServices.defaults, [this](const QModelIndex &index) { return m_items->rowAt(index); },
        m_list));
    // The filter sees key presses before the list does, so Delete, Return and the Alt arrows can
    // replace its own handling.
    m_list->installEventFilter(this);
    sections->addWidget(m_list, 1);
    m_stack->addWidget(m_sections);

    auto *actions = new QWidget;
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    auto *create = new QPushButton(
        ui::symbolIcon(QStringLiteral("plus")),
        strings.string(QStringLiteral("gestures.list.create.gesture.button"), QStringLiteral("Gestures")), actions);
    create->setObjectName(QStringLiteral("gestures-list-create"));
    actionsLayout->addStretch();
    actionsLayout->addWidget(create);
    actionsLayout->addStretch();
    connect(create, &QPushButton::clicked, this, [this] { m_model.createGesture(); });
    auto *emptyHolder = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(emptyHolder);
    emptyLayout->setContentsMargins(40, 0, 40, 0);
    m_emptyState = new ui::EmptyStateCard(
        strings.string(QStringLiteral("gestures.list.empty.title"), QStringLiteral("Gestures")),
        strings.string(QStringLiteral("gestures.list.empty.message"), QStringLiteral("Gestures")),
        QStringLiteral("scribble.variable"), actions, emptyHolder);
    m_emptyState->setObjectName(QStringLiteral("gestures-list-empty"));
    emptyLayout->addStretch();
    emptyLayout->addWidget(m_emptyState);
    emptyLayout->addStretch();
    m_stack->addWidget(emptyHolder);

    // This must come after setModel(), which gives the list a new selection model; a connection
    // made earlier would watch the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GesturesListView::selectionFromList);
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const auto row = m_items->rowAt(index)) {
            m_model.primaryAction({row->gesture.id});
        }
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &position) {
        auto *menu = makeContextMenu(idsForContextMenuAt(position), this);
        // popup() returns at once, so the menu has to outlive this call and deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The position is in viewport coordinates, not those of the list widget, so the viewport
        // has to map it.
        menu->popup(m_list->viewport()->mapToGlobal(position));
    });
    connect(&m_model, &GesturesListViewModel::contentChanged, this, &GesturesListView::reload);
    connect(&m_model, &GesturesListViewModel::selectionChanged, this, &GesturesListView::syncSelectionFromModel);
    connect(&m_model, &GesturesListViewModel::editorModeChanged, this, &GesturesListView::showEditor);
    connect(&m_model, &GesturesListViewModel::gestureToDeleteChanged, this, &GesturesListView::showDeleteConfirmation);
    // The signals report only later changes, so the first fill is done by hand.
    reload();
}

// Both dialogs are children of the top-level window, not of this view, so they would stay open
// after it without this. Deleting a null pointer does nothing.
GesturesListView::~GesturesListView() {
    delete m_editor.data();
    delete m_deleteConfirmation.data();
}

GesturesEditorView *GesturesListView::editorSheet() const {
    return qobject_cast<GesturesEditorView *>(m_editor.data());
}

void GesturesListView::reload() {
    const auto icons = m_model.scopeModifierIcons();
    const auto single = m_model.selectedGestureID();
    QList<GesturesListRowData> rows;
    for (const auto &gesture : m_model.gestures()) {
        rows.append(GesturesListRowData{gesture, single == gesture.id, icons, false});
    }
    QList<GesturesListRowData> inherited;
    for (const auto &gesture : m_model.inheritedGestures()) {
        inherited.append(GesturesListRowData{gesture, false, icons, true});
    }
    // While the rows are swapped, nothing the list reports about its selection may reach the view
    // model, or the user's selection could be overwritten by the loss of the rows.
    m_syncing = true;
    m_items->setRows(rows);
    // The flag has to be down again before syncSelectionFromModel() is called below, since that
    // returns at once while it is set.
    m_syncing = false;
    m_inheritedItems->setRows(inherited);
    m_inheritedBlock->setVisible(m_model.showsInheritedBlock());
    m_inheritedBlock->setObjectName(m_model.inheritedBlockIdentity());
    m_inheritedHeader->setText(m_model.inheritedHeader());
    m_inheritedHelp->setText(m_model.inheritedHelp());
    // An empty list has no row to measure and returns -1, so the minimum height stands in.
    const int rowHeight =
        m_inheritedList->sizeHintForRow(0) > 0 ? m_inheritedList->sizeHintForRow(0) : gestureRowMinimumHeight;
    // The first row's height is used for the rest, since the delegate gives rows in the same font
    // equal heights. Three rows of 48 make 3 * (48 + 2) + 4 = 154.
    m_inheritedList->setFixedHeight(static_cast<int>(inherited.size()) * (rowHeight + 2) + 4);
    m_stack->setCurrentIndex(m_model.showsEmptyState() ? 1 : 0);
    syncSelectionFromModel();
}

// Makes the list show the view model's selection: first the flag of the single gesture, then the
// highlighted rows, then the current row. Identifiers that are not among the rows are passed over.
void GesturesListView::syncSelectionFromModel() {
    if (m_syncing) {
        return;
    }
    // Selecting rows below makes the list emit selectionChanged, and without the flag
    // selectionFromList() would send that straight back to the view model.
    m_syncing = true;
    m_items->setSingleSelection(m_model.selectedGestureID());
    QItemSelection selection;
    for (int row = 0; row < m_items->rowCount(); ++row) {
        const auto index = m_items->index(row);
        if (m_model.selectedGestureIDs().contains(m_items->rows().at(row).gesture.id)) {
            selection.select(index, index);
        }
    }
    // Replacing the selection in one step avoids a moment in which nothing is selected.
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The arrow keys move from the current row. Rebuilding the rows loses it, and a selection made elsewhere (a new
    // gesture, the main window revealing one) is not where it points: it follows the selected gesture then, and
    // only then, so that a Shift-extended range keeps its anchor.
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!current.isValid() || !m_list->selectionModel()->isSelected(current)) {
        for (int row = 0; row < m_items->rowCount(); ++row) {
            if (m_items->rows().at(row).gesture.id == m_model.selectedGestureID()) {
                // NoUpdate moves the current row without touching the selection that was just
                // applied.
                m_list->selectionModel()->setCurrentIndex(m_items->index(row), QItemSelectionModel::NoUpdate);
                m_list->scrollTo(m_items->index(row));
                break;
            }
        }
    }
    m_syncing = false;
}

// The view model may answer with its own selectionChanged, which runs syncSelectionFromModel().
// That applies the view model's set with m_syncing raised, so the exchange ends there.
void GesturesListView::selectionFromList() {
    if (m_syncing) {
        return;
    }
    QSet<QUuid> ids;
    for (const auto &index : m_list->selectionModel()->selectedIndexes()) {
        ids.insert(index.data(GesturesListItemModel::gestureIDRole).toUuid());
    }
    m_model.setSelectedGestureIDs(ids);
}

QSet<QUuid> GesturesListView::idsForContextMenuAt(const QPoint &position) const {
    const auto index = m_list->indexAt(position);
    if (!index.isValid()) {
        // The empty set is what makes the view model offer the menu for adding and importing
        // instead of the one for gestures.
        return {};
    }
    // A right click on a selected row applies to the whole selection; on another row to that row alone.
    if (m_list->selectionModel()->isSelected(index)) {
        QSet<QUuid> ids;
        for (const auto &selected : m_list->selectionModel()->selectedIndexes()) {
            ids.insert(selected.data(GesturesListItemModel::gestureIDRole).toUuid());
        }
        return ids;
    }
    return {index.data(GesturesListItemModel::gestureIDRole).toUuid()};
}

// Turns the view model's menu entries into actions that hand their command back to it. The menu
// belongs to the parent, and the caller decides when it is shown and freed.
QMenu *GesturesListView::makeContextMenu(const QSet<QUuid> &ids, QWidget *parent) {
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("gestures-list-context-menu"));
    for (const auto &item : m_model.contextMenu(ids)) {
        if (item.isDivider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(ui::symbolIcon(item.symbol), item.title);
        action->setObjectName(item.identifier);
        if (item.hasDeleteShortcut) {
            // This puts the key next to the menu entry; a press in the list itself is handled in
            // eventFilter().
            action->setShortcut(QKeySequence(Qt::Key_Delete));
        }
        // Dividers carry no command and have been dealt with above; other entries must have one.
        // It is copied because the action fires after the list of entries is gone.
        const auto command = *item.command;
        connect(action, &QAction::triggered, this, [this, command] { m_model.handleContextCommand(command); });
    }
    return menu;
}

// Returning true keeps a key from the list, even when nothing is selected and the key therefore
// has no effect. Other events go on as usual.
bool GesturesListView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier) {
            std::set<qsizetype> offsets;
            for (const auto &index : m_list->selectionModel()->selectedIndexes()) {
                offsets.insert(index.row());
            }
            m_model.deleteAtOffsets(offsets);
            return true;
        }
        // Alt+Up and Alt+Down move the selected gestures one place, as dragging them would.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            // Arrow and Enter keys on the keypad carry KeypadModifier, so it is masked out of the
            // comparison here and for Return below.
            moveSelectedGestures(key->key() == Qt::Key_Up);
            return true;
        }
        // Return opens the selected gesture, as a double click does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const QModelIndex current = m_list->currentIndex();
            // The current row need not be selected: a Ctrl-click can deselect it and leave it
            // current. Return then opens nothing.
            if (current.isValid() && m_list->selectionModel()->isSelected(current)) {
                m_model.primaryAction({current.data(GesturesListItemModel::gestureIDRole).toUuid()});
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Passes on plain row numbers; the view model decides how far each group of rows can go.
void GesturesListView::moveSelectedGestures(bool up) {
    std::set<qsizetype> offsets;
    for (const auto &index : m_list->selectionModel()->selectedIndexes()) {
        offsets.insert(index.row());
    }
    m_model.moveOnePlace(offsets, up);
}

// Brings the sheet in line with the view model's editor mode: no mode closes it, the mode already
// shown leaves it alone, and another mode replaces it.
void GesturesListView::showEditor() {
    const auto &mode = m_model.editorMode();
    if (!mode) {
        if (m_editor) {
            // Closing emits finished, which would set the mode again from inside this call, so the
            // connection is cut first. This branch also runs after the user closes the sheet,
            // because that clears the mode.
            m_editor->disconnect(this);
            m_editor->close();
            m_editor->deleteLater();
        }
        return;
    }
    // Keeping the open sheet preserves what the user has entered in it so far.
    if (auto *open = editorSheet(); open && open->model().mode() == *mode) {
        return;
    }
    if (m_editor) {
        // Cutting the connection matters even more here: the old sheet's finished signal would
        // clear the mode the new sheet is about to be opened for.
        m_editor->disconnect(this);
        m_editor->close();
        m_editor->deleteLater();
    }
    auto *editor = new GesturesEditorView(*mode, m_model.scope(), m_editorServices, window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    connect(editor, &QDialog::finished, this, [this] { m_model.setEditorMode(std::nullopt); });
    // What was just added or edited is what the user works on next.
    connect(&editor->model(), &GesturesEditorViewModel::gestureSaved, this,
            [this](const QUuid &identifier) { m_model.setSelectedGestureIDs({identifier}); });
    editor->open();
}

// Follows the gesture waiting for deletion in the same way as showEditor() follows the mode,
// except that an open box is given a new title instead of being replaced.
void GesturesListView::showDeleteConfirmation() {
    const auto &gesture = m_model.gestureToDelete();
    if (!gesture) {
        if (m_deleteConfirmation) {
            // A box closed from here must not answer through finished, as that would count as a
            // cancel.
            m_deleteConfirmation->disconnect(this);
            m_deleteConfirmation->close();
            m_deleteConfirmation->deleteLater();
        }
        return;
    }
    if (m_deleteConfirmation) {
        // A new text is enough, because the box holds no gesture of its own: confirming deletes
        // whichever one the view model has pending.
        m_deleteConfirmation->setText(m_model.deleteConfirmationTitle());
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), m_model.deleteConfirmationTitle(), QMessageBox::Cancel,
                                window());
    box->setObjectName(QStringLiteral("gestures-list-delete-confirmation"));
    // The title holds the gesture's name as the user typed it, never markup.
    box->setTextFormat(Qt::PlainText);
    QPushButton *remove = box->addButton(m_model.deleteButtonTitle(), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("gestures-list-delete-confirm"));
    // Return must not delete: the safe answer is the default.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_deleteConfirmation = box;
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        // Only the delete button confirms. Cancel, Escape and closing the window all end in the
        // other branch.
        if (box->clickedButton() == remove) {
            m_model.confirmDelete();
        } else {
            m_model.cancelDelete();
        }
    });
    // open() does not wait for an answer; the result arrives through finished.
    box->open();
}

} // namespace sorvel::features

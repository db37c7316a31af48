#pragma once

#include "features/gesture-list/gestures_list_row.h"
#include "features/gesture-list/gestures_list_view_model.h"
#include "features/gesture_detail/gesture_editor_services.h"

#include <QAbstractListModel>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QMenu;
class QStackedLayout;

namespace sorvel::features {

class GesturesEditorView;

// The rows of one list of gestures for an item view. The gesture list's own rows can be dragged to reorder them;
// a drop asks the store to move and the rows follow the store.
class GesturesListItemModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit GesturesListItemModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setRows(QList<GesturesListRowData> rows);
    const QList<GesturesListRowData> &rows() const { return m_rows; }
    std::optional<GesturesListRowData> rowAt(const QModelIndex &index) const;
    // Marks the row of the single selected gesture (its thumbnail is drawn bolder) without rebuilding the rows.
    void setSingleSelection(const std::optional<QUuid> &id);
    // Called with the dragged positions and the destination (both index the rows as listed).
    void setMoveHandler(std::function<void(const std::set<qsizetype> &, qsizetype)> handler) {
        m_move = std::move(handler);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    static constexpr int gestureIDRole = Qt::UserRole + 1;

private:
    QList<GesturesListRowData> m_rows;
    std::function<void(const std::set<qsizetype> &, qsizetype)> m_move;
};

// The gesture list of one scope (built by the gesture list pane): the inherited block above the list when shown,
// the list with multiple selection, reordering by drag or Alt+Up/Down, the context menu, the Delete key and double
// click, or the empty state. It presents the gesture editor sheet and the delete confirmation its model asks for.
class GesturesListView final : public QWidget {
    Q_OBJECT

public:
    GesturesListView(GesturesListViewModel &model, const GestureEditorServices &editorServices,
                     QWidget *parent = nullptr);
    ~GesturesListView() override;

    GesturesListViewModel &model() const { return m_model; }
    QListView *list() const { return m_list; }
    QListView *inheritedList() const { return m_inheritedList; }
    QWidget *inheritedBlock() const { return m_inheritedBlock; }
    QWidget *emptyState() const { return m_emptyState; }
    GesturesListItemModel *items() const { return m_items; }
    // The open sheet and dialog, when any.
    GesturesEditorView *editorSheet() const;
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }

    // Builds the context menu for these identifiers (what a right click shows).
    QMenu *makeContextMenu(const QSet<QUuid> &ids, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void syncSelectionFromModel();
    void selectionFromList();
    void moveSelectedGestures(bool up);
    void showEditor();
    void showDeleteConfirmation();
    QSet<QUuid> idsForContextMenuAt(const QPoint &position) const;

    GesturesListViewModel &m_model;
    GestureEditorServices m_editorServices;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_sections = nullptr;
    QWidget *m_inheritedBlock = nullptr;
    QLabel *m_inheritedHeader = nullptr;
    QLabel *m_inheritedHelp = nullptr;
    QListView *m_inheritedList = nullptr;
    GesturesListItemModel *m_inheritedItems = nullptr;
    QListView *m_list = nullptr;
    GesturesListItemModel *m_items = nullptr;
    QWidget *m_emptyState = nullptr;
    QPointer<QDialog> m_editor;
    QPointer<QMessageBox> m_deleteConfirmation;
    bool m_syncing = false;
};

} // namespace sorvel::features

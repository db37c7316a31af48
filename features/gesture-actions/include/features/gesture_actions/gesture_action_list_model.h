#pragma once

#include "features/gesture_actions/gesture_action_row.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace sorvel::features {

// The rows of an action list. Dragging rows inside the view is reported as a move request; the rows change only
// when the host hands the list new actions.
class GestureActionListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { SystemImageRole = Qt::UserRole + 1, ParameterDescriptionRole };

    static inline const QString rowsMimeType = QStringLiteral("application/x-sorvel-action-rows");

    explicit GestureActionListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setRows(QList<GestureActionRowContent> rows);
    const QList<GestureActionRowContent> &rows() const { return m_rows; }
    void setMoveHandler(std::function<void(const QList<int> &, int)> handler) { m_onMove = std::move(handler); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {rowsMimeType}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Reports the move and answers false, so that the view removes nothing: the host's new list redraws the rows.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    QList<GestureActionRowContent> m_rows;
    std::function<void(const QList<int> &, int)> m_onMove;
};

} // namespace sorvel::features

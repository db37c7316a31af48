/*
 * Holds the prepared row contents for the action list's view and turns drags into move requests. A
 * drag writes its row numbers into the mime data, and the drop reads them back, checks them and
 * passes them with a destination to the move handler. The model does not reorder its own rows: the
 * new order arrives later through setRows.
 */
#include "features/gesture_actions/gesture_action_list_model.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace sorvel::features {

void GestureActionListModel::setRows(QList<GestureActionRowContent> rows) {
    if (rows.size() == m_rows.size()) {
        // Same length: keep the view's selection and scroll position by changing the rows in place.
        m_rows = std::move(rows);
        // An empty list has no first or last index to report.
        if (!m_rows.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
        }
        return;
    }
    // A different length resets the model, which clears the view's selection; the caller has to
    // restore it.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int GestureActionListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant GestureActionListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const auto &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return row.accessibilityLabel;
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        return row.accessibilityHint;
    case SystemImageRole:
        return row.systemImage;
    case ParameterDescriptionRole:
        return row.parameterDescription ? QVariant(*row.parameterDescription) : QVariant();
    default:
        return {};
    }
}

// Only the space outside the rows accepts drops, so an action lands between rows and not on one.
Qt::ItemFlags GestureActionListModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QMimeData *GestureActionListModel::mimeData(const QModelIndexList &indexes) const {
    QList<int> rows;
    for (const auto &index : indexes) {
        if (index.isValid()) {
            rows.append(index.row());
        }
    }
    // Sorted and without repeats, so one row selected through several indexes is moved once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << rows;
    auto *data = new QMimeData;
    data->setData(rowsMimeType, encoded);
    return data;
}

bool GestureActionListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                             const QModelIndex &) const {
    return data && action == Qt::MoveAction && data->hasFormat(rowsMimeType);
}

bool GestureActionListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                          const QModelIndex &parent) {
    if (!canDropMimeData(data, action, row, 0, parent)) {
        return false;
    }
    QList<int> rows;
    QDataStream stream(data->data(rowsMimeType));
    stream >> rows;
    // Rows come from our own drag, but the payload is outside input all the same: keep only positions that exist.
    rows.removeIf([this](int position) { return position < 0 || position >= m_rows.size(); });
    if (rows.isEmpty()) {
        return false;
    }
    // A negative row means no gap was named: the drop goes before the parent row, or to the end
    // without one. On free space below three rows the destination is 3.
    int destination = row;
    if (destination < 0) {
        destination = parent.isValid() ? parent.row() : static_cast<int>(m_rows.size());
    }
    destination = std::clamp(destination, 0, static_cast<int>(m_rows.size()));
    if (m_onMove) {
        m_onMove(rows, destination);
    }
    // False even after the handler ran, so the drop is not reported as data this model has taken
    // in.
    return false;
}

} // namespace sorvel::features

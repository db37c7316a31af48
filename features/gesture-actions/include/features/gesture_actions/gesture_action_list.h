#pragma once

#include "features/gesture_actions/gesture_action_row.h"

#include "ordane/action_availability.h"
#include "sorvel/core/gesture_action.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QListView;
class QMenu;
class QStackedWidget;

namespace sorvel::features {

class GestureActionListModel;

// What the host decides and does for its action list; the list owns no data and changes nothing itself.
struct GestureActionListCallbacks {
    std::function<std::optional<QString>(const GestureAction &)> parameterDescription = [](const GestureAction &) {
        return std::optional<QString>();
    };
    std::function<bool(const GestureAction &)> canEditAction = [](const GestureAction &) { return false; };
    std::function<bool(const GestureAction &)> canTestAction = [](const GestureAction &) { return false; };
    std::function<bool(int)> isDeleteEnabled = [](int) { return false; };
    std::function<void(int)> onEdit = [](int) {};
    // Asks to delete one action; the host confirms first.
    std::function<void(int)> onRequestDelete = [](int) {};
    // Deletes at once, without confirmation (sorted positions).
    std::function<void(const QList<int> &)> onDeleteOffsets = [](const QList<int> &) {};
    // Moves the rows at the (sorted) positions to `destination`, a position in the list as it was before the move.
    std::function<void(const QList<int> &, int destination)> onMove = [](const QList<int> &, int) {};
    std::function<void(const GestureAction &)> onTest = [](const GestureAction &) {};
    std::function<void(const GestureAction &)> onAddAction = [](const GestureAction &) {};
    std::function<void(const QList<int> &)> onCopyActions = [](const QList<int> &) {};
    std::function<void()> onPasteActions = [] {};
    // What the add menu marks as not available on this desktop.
    std::shared_ptr<const ordane::ActionAvailability> actionAvailability =
        std::make_shared<ordane::StaticActionAvailability>();
};

// The ordered actions of one gesture, one row each (symbol, title, parameter), with single selection, drag
// reordering, a context menu and a double-click that edits. With no actions it shows its own empty state (add
// menu, keyboard-shortcut button, paste). Keys: Delete or Backspace ask to delete the selected action (confirmed by
// the host); Shift+Delete deletes it at once; Return edits it.
class GestureActionList : public QWidget {
    Q_OBJECT

public:
    GestureActionList(const StringLookup &strings, GestureActionListCallbacks callbacks, QWidget *parent = nullptr);
    ~GestureActionList() override;

    // Shows these actions; the parameter descriptions are asked for again. The selection is left to the host.
    void setActions(const QList<GestureAction> &actions);
    const QList<GestureAction> &actions() const { return m_actions; }
    // Asks the host for the rows' texts again (a registered application was renamed, ...).
    void refreshRows();

    std::optional<int> selection() const;
    // Selects a row (none clears); emits nothing.
    void setSelection(std::optional<int> position);

    // The context menu for a row, or for the empty space below the rows (none).
    void fillContextMenu(QMenu &menu, std::optional<int> position);
    // The double-click on a row: edits it when the host allows.
    void activate(int position);
    // Moves the action at `from` to `to` through the host, as a drag would, and keeps it selected there.
    void moveSelected(int from, int to);

    QListView *listView() const { return m_listView; }
    // The empty state, shown while there are no actions.
    QWidget *emptyState() const { return m_emptyState; }
    bool isShowingEmptyState() const;
    GestureActionListModel *model() const { return m_model; }

Q_SIGNALS:
    // The user selected another row (or none).
    void selectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showContextMenu(const QPoint &position);
    QWidget *makeEmptyState();

    const StringLookup &m_strings;
    GestureActionListCallbacks m_callbacks;
    QList<GestureAction> m_actions;
    GestureActionListModel *m_model;
    QStackedWidget *m_stack;
    QListView *m_listView;
    QWidget *m_emptyState;
};

} // namespace sorvel::features

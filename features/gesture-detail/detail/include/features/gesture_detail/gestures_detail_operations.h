#pragma once

#include "features/gesture_actions/gesture_action_list.h"
#include "features/gesture_detail/action_clipboard.h"
#include "features/gesture_detail/action_toast.h"
#include "features/gesture_detail/gestures_detail_view_model.h"

#include "foundation/bounded_wait.h"
#include "foundation/scheduler.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel::features {

// The detail view's part of editing a gesture's actions, without widgets: the list's selection across edits, the
// toast that names an added action for two seconds, copying and pasting actions, test runs of one action and the
// wiring of every action-list callback to the model. GUI thread only.
class GesturesDetailOperations final : public QObject {
    Q_OBJECT

public:
    struct Services {
        GestureActionExecuting &gestureActionExecutor;
        ActionPasteboard &pasteboard;
        const StringLookup &strings;
        foundation::Scheduler &scheduler;
        // The name shown for an application id in a row; the id itself when none is set.
        std::function<QString(const QString &bundleIdentifier)> applicationDisplayName;
        // Whether an application id is installed, for the payload rules of pasted actions; none accepts none.
        ordane::InstalledApplicationLookup isInstalledApplication = {};
        // Which actions this desktop can run: a row of one it cannot says so, and the add menus mark it.
        std::shared_ptr<const ordane::ActionAvailability> actionAvailability =
            std::make_shared<ordane::StaticActionAvailability>();
    };

    static constexpr foundation::Duration toastLifetime = std::chrono::seconds(2);

    GesturesDetailOperations(GesturesDetailViewModel &model, Services services, QObject *parent = nullptr);
    ~GesturesDetailOperations() override;

    // The toolbar state whose `addAction` the list and the empty state use.
    void setToolbarState(const GesturesActionToolbarState &state) { m_toolbarState = state; }
    const GesturesActionToolbarState &toolbarState() const { return m_toolbarState; }

    std::optional<int> selectedActionIndex() const { return m_selectedActionIndex; }
    void setSelectedActionIndex(std::optional<int> index);
    const QList<GestureAction> &lastEditedActions() const { return m_lastEditedActions; }
    // The view takes the model's list as the base of the next comparison (on appearance and gesture switches).
    void resetLastEditedActions() { m_lastEditedActions = m_model.editedActions(); }
    // Runs `switchModel`, which loads another gesture's list (or the same one again) into the model. What it loads
    // was not edited: it is neither saved nor announced, and it becomes the base of the next comparison.
    void followGestureSwitch(const std::function<void()> &switchModel);

    // After every change of the model's list: save, selection and toast, then remember the list.
    void editedActionsChanged();
    void handleEditedActionsChange(const QList<GestureAction> &previous, const QList<GestureAction> &current);
    void showActionToast(const QString &message, int announcedRow = -1);
    const std::optional<ActionToast> &actionToast() const { return m_actionToast; }
    // The view left the screen: the pending hide is dropped and the toast with it. A widget that is hidden is kept
    // and may be shown again (the main window is reopened), and a toast left standing would then never go away.
    void dismissToast();

    void copyActions(const QList<int> &positions);
    // Reads the clipboard and adds what it holds. Another program may take its time or never answer: the paste
    // waits at most sorvel::clipboardWaitLimit, shows that it waits, and can be cancelled.
    void pasteActions();
    bool isReadingClipboard() const { return m_clipboardWait && m_clipboardWait->isWaiting(); }
    // Ends a waiting paste at once; what the clipboard sends afterwards is dropped.
    void cancelPaste();
    const std::optional<ActionClipboardAlertMessage> &actionClipboardAlert() const { return m_actionClipboardAlert; }
    void clearActionClipboardAlert();

    std::optional<QString> parameterDescription(const GestureAction &action) const;
    void testAction(const GestureAction &action);
    // Every callback of the action list, wired to the model and to this object.
    GestureActionListCallbacks listCallbacks();

Q_SIGNALS:
    void selectionChanged();
    void toastChanged();
    void clipboardAlertChanged();
    void readingClipboardChanged();

private:
    void addPastedActions(const std::variant<QList<GestureAction>, ActionClipboardError> &result);

    GesturesDetailViewModel &m_model;
    Services m_services;
    GesturesActionToolbarState m_toolbarState;
    std::optional<int> m_selectedActionIndex;
    QList<GestureAction> m_lastEditedActions;
    std::optional<ActionToast> m_actionToast;
    foundation::ScheduledTask m_toastTask;
    std::optional<ActionClipboardAlertMessage> m_actionClipboardAlert;
    bool m_followingSwitch = false;
    // The paste that waits for the clipboard; an answer for an earlier one finds it replaced.
    std::shared_ptr<foundation::BoundedWait> m_clipboardWait;
};

} // namespace sorvel::features

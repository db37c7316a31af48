#pragma once

#include "features/gesture_actions/gesture_pending_action.h"
#include "features/services/gestures_action_toolbar_state.h"
#include "features/services/open_panel_provider.h"

#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "sorvel/core/string_lookup.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace sorvel::features {

// The editable action list of the gesture the detail pane shows, and every operation that changes it: adding,
// giving an action its text parameter through a pending action, deleting after a confirmation, test runs and the
// choosers that fill the pending value. It writes the list back to the store and publishes the state of the pane's
// toolbar. `changed` fires after any of the four observed values changed. GUI thread only.
class GesturesDetailViewModel final : public QObject {
    Q_OBJECT

public:
    // What the choosers use; every reference must outlive the model.
    struct Choosers {
        OpenPanelProvider &openPanel;
        const StringLookup &strings;
    };

    GesturesDetailViewModel(QUuid gestureIdentifier, QList<GestureAction> actions, Choosers choosers,
                            QObject *parent = nullptr);
    ~GesturesDetailViewModel() override;

    const QList<GestureAction> &editedActions() const { return m_editedActions; }
    // Replaces the list (the list's own edits: deleting several, moving, pasting); the view saves after it.
    void setEditedActions(const QList<GestureAction> &actions);
    const std::optional<GesturePendingAction> &pendingAction() const { return m_pendingAction; }
    void setPendingAction(const std::optional<GesturePendingAction> &action);
    const QString &pendingValue() const { return m_pendingValue; }
    void setPendingValue(const QString &value);
    std::optional<int> pendingDeletionIndex() const { return m_pendingDeletionIndex; }
    void setPendingDeletionIndex(std::optional<int> index);

    const QUuid &gestureIdentifier() const { return m_gestureIdentifier; }
    GesturesStoreProtocol *gesturesStore() const { return m_gesturesStore; }
    RegisteredAppsStoreProtocol *registeredAppsStore() const { return m_registeredAppsStore; }
    bool isConfigured() const { return m_isConfigured; }

    using UpdateToolbar = std::function<void(const GesturesActionToolbarState &)>;
    // The first call keeps all four; later calls replace only the toolbar callback. Each call reloads and
    // publishes.
    void configure(GesturesStoreProtocol &gesturesStore, RegisteredAppsStoreProtocol &registeredAppsStore,
                   GestureActionExecuting &gestureActionExecutor, UpdateToolbar updateToolbar);
    void setGestureIdentifier(const QUuid &identifier);
    void reloadActions();
    // Writes the edited list to the store. When the gesture would take the stores past a store-wide bound nothing
    // is written, the list goes back to the stored one and the bound is answered.
    std::optional<StorageBoundExceeded> saveActions();
    // The store-wide bound that the gesture would pass with `actions`, or none.
    std::optional<StorageBoundExceeded> exceededBoundWith(const QList<GestureAction> &actions) const;
    void publishToolbarState();
    bool hasRunnableAction() const;

    void addAction(const GestureAction &action);
    void runActions();
    void beginEditingAction(int index);
    // Puts the configured action in the list and ends the pending action; when the gesture would then pass a
    // store-wide bound, nothing changes and the bound is answered, for the sheet to say.
    std::optional<StorageBoundExceeded> commitPendingAction(const GesturePendingAction &action, const QString &value);
    void requestDeletion(int index);
    void confirmPendingDeletion();

    // Fill `pendingValue` when the user chooses; a cancelled chooser changes nothing.
    void pickApplicationForPendingAction();
    void pickFolderForPendingAction();
    std::optional<QUrl> pendingFolderDirectory() const;

Q_SIGNALS:
    void changed();
    // Only the list: the view saves and runs its change handling on this.
    void editedActionsChanged();

private:
    std::optional<GestureInfo> storedGesture() const;

    QList<GestureAction> m_editedActions;
    std::optional<GesturePendingAction> m_pendingAction;
    QString m_pendingValue;
    std::optional<int> m_pendingDeletionIndex;
    QUuid m_gestureIdentifier;
    GesturesStoreProtocol *m_gesturesStore = nullptr;
    RegisteredAppsStoreProtocol *m_registeredAppsStore = nullptr;
    UpdateToolbar m_updateToolbar;
    GestureActionExecuting *m_gestureActionExecutor = nullptr;
    bool m_isConfigured = false;
    Choosers m_choosers;
    // Chooser replies that arrive after the model is gone are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sorvel::features

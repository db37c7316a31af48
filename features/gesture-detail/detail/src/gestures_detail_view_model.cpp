/*
 * Holds the working copy of one gesture's actions, along with an action waiting for its parameter
 * and a deletion waiting for confirmation. Edits change a copy of the list and pass it to
 * setEditedActions(), whose signals announce it; the toolbar is then published again. The store is
 * written only in saveActions(), while reloadActions() brings the stored list back over the
 * working copy. configure() has to run first, because without a store no gesture is found and a
 * reload yields an empty list.
 */
#include "features/gesture_detail/gestures_detail_view_model.h"

#include "features/gesture_actions/gesture_action_configuration.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace sorvel::features {

// The given actions are shown until configure() supplies a store and reloads the list from it.
GesturesDetailViewModel::GesturesDetailViewModel(QUuid gestureIdentifier, QList<GestureAction> actions,
                                                 Choosers choosers, QObject *parent)
    : QObject(parent), m_editedActions(std::move(actions)), m_gestureIdentifier(gestureIdentifier),
      m_choosers(choosers) {}

// The file chooser callbacks hold only a weak reference to this flag. Clearing it makes a late
// answer do nothing, even while the members are still being destroyed.
GesturesDetailViewModel::~GesturesDetailViewModel() {
    *m_alive = false;
}

// An equal list emits nothing. Callers publish the toolbar themselves afterwards, since whether
// testing is possible depends on the list.
void GesturesDetailViewModel::setEditedActions(const QList<GestureAction> &actions) {
    if (m_editedActions == actions) {
        return;
    }
    m_editedActions = actions;
    Q_EMIT changed();
    // Emitted for list changes only, whereas changed() also covers the pending action, value and
    // deletion.
    Q_EMIT editedActionsChanged();
}

void GesturesDetailViewModel::setPendingAction(const std::optional<GesturePendingAction> &action) {
    if (m_pendingAction == action) {
        return;
    }
    m_pendingAction = action;
    Q_EMIT changed();
}

void GesturesDetailViewModel::setPendingValue(const QString &value) {
    if (m_pendingValue == value) {
        return;
    }
    m_pendingValue = value;
    Q_EMIT changed();
}

void GesturesDetailViewModel::setPendingDeletionIndex(std::optional<int> index) {
    if (m_pendingDeletionIndex == index) {
        return;
    }
    m_pendingDeletionIndex = index;
    Q_EMIT changed();
}

void GesturesDetailViewModel::configure(GesturesStoreProtocol &gesturesStore,
                                        RegisteredAppsStoreProtocol &registeredAppsStore,
                                        GestureActionExecuting &gestureActionExecutor, UpdateToolbar updateToolbar) {
    // The first call fixes the store and executor pointers, which are not owned and must outlive
    // their use here. Later calls replace only the toolbar callback, then reload and publish
    // again.
    if (!m_isConfigured) {
        m_gesturesStore = &gesturesStore;
        m_registeredAppsStore = &registeredAppsStore;
        m_gestureActionExecutor = &gestureActionExecutor;
        m_isConfigured = true;
    }
    m_updateToolbar = std::move(updateToolbar);
    reloadActions();
    publishToolbarState();
}

void GesturesDetailViewModel::setGestureIdentifier(const QUuid &identifier) {
    if (identifier == m_gestureIdentifier) {
        return;
    }
    m_gestureIdentifier = identifier;
    // The pending state belongs to the previous gesture, and its positions mean nothing in the new
    // one's list, so it is dropped before the new list is loaded.
    setPendingAction(std::nullopt);
    setPendingDeletionIndex(std::nullopt);
    setPendingValue(QString());
    reloadActions();
    publishToolbarState();
}

std::optional<GestureInfo> GesturesDetailViewModel::storedGesture() const {
    if (!m_gesturesStore) {
        return std::nullopt;
    }
    return m_gesturesStore->gesture(m_gestureIdentifier);
}

void GesturesDetailViewModel::reloadActions() {
    const auto gesture = storedGesture();
    // A gesture that is gone from the store, or a store not yet configured, counts as an empty
    // list.
    const auto stored = gesture ? gesture->actions : QList<GestureAction>();
    // Equal lists are not assigned, which ends the cycle of a save changing the store and the store change
    // reloading the list.
    if (stored == m_editedActions) {
        return;
    }
    // A position waiting for its parameter or its deletion was taken in the list as it was; in the list changed
    // elsewhere it may name another action, which must not be replaced or deleted in its stead.
    if (m_pendingAction && m_pendingAction->mode.editIndex()) {
        // Only an edit is dropped. A pending addition names no position, so it survives the
        // reload.
        setPendingAction(std::nullopt);
    }
    setPendingDeletionIndex(std::nullopt);
    setEditedActions(stored);
}

// Returns the exceeded bound on refusal. An empty result means either that the list was stored or
// that there was no gesture to store it in.
std::optional<StorageBoundExceeded> GesturesDetailViewModel::saveActions() {
    auto gesture = storedGesture();
    if (!gesture) {
        return std::nullopt;
    }
    // Kept before the gesture's actions are overwritten, so that a refusal can put the list back.
    const auto stored = gesture->actions;
    gesture->actions = m_editedActions;
    if (auto exceeded = m_gesturesStore->exceededBound({*gesture})) {
        // Shown as saved it would be lost at the next start: the list shows what is stored.
        setEditedActions(stored);
        publishToolbarState();
        return exceeded;
    }
    m_gesturesStore->update(*gesture);
    publishToolbarState();
    return std::nullopt;
}

// A dry run on a copy of the stored gesture: neither the store nor the edited list changes. With
// no stored gesture there is nothing to exceed.
std::optional<StorageBoundExceeded>
GesturesDetailViewModel::exceededBoundWith(const QList<GestureAction> &actions) const {
    auto gesture = storedGesture();
    if (!gesture) {
        return std::nullopt;
    }
    gesture->actions = actions;
    return m_gesturesStore->exceededBound({*gesture});
}

bool GesturesDetailViewModel::hasRunnableAction() const {
    return std::any_of(m_editedActions.cbegin(), m_editedActions.cend(), &GestureActionConfiguration::isRunnable);
}

// Without a stored gesture a default state is still sent, so that it replaces the callbacks of an
// earlier one.
void GesturesDetailViewModel::publishToolbarState() {
    if (!m_isConfigured || !m_updateToolbar) {
        return;
    }
    GesturesActionToolbarState state;
    if (storedGesture()) {
        // The toolbar may keep these callbacks longer than this object lives; the guarded pointer
        // then turns them into no-ops.
        QPointer<GesturesDetailViewModel> weak(this);
        state.canAdd = true;
        state.canTest = hasRunnableAction();
        state.addAction = [weak](const GestureAction &action) {
            if (weak) {
                weak->addAction(action);
            }
        };
        state.test = [weak] {
            if (weak) {
                weak->runActions();
            }
        };
    }
    m_updateToolbar(state);
}

void GesturesDetailViewModel::addAction(const GestureAction &action) {
    // An action that needs a parameter is not appended yet. It waits as pending with an empty
    // value until commitPendingAction() builds it.
    if (const auto kind = GestureActionConfiguration::configurationKind(action)) {
        setPendingAction(GesturePendingAction(pendingActionKind(*kind), GesturePendingAction::Mode::add()));
        setPendingValue(QString());
        return;
    }
    auto next = m_editedActions;
    next.append(action);
    setEditedActions(next);
    publishToolbarState();
}

void GesturesDetailViewModel::runActions() {
    if (!m_gestureActionExecutor) {
        return;
    }
    // The list is copied first: an executor that changes the gesture must not change what this run walks.
    const auto actions = m_editedActions;
    for (const auto &action : actions) {
        if (GestureActionConfiguration::isRunnable(action)) {
            m_gestureActionExecutor->execute(action);
        }
    }
}

void GesturesDetailViewModel::beginEditingAction(int index) {
    if (index < 0 || index >= m_editedActions.size()) {
        return;
    }
    const auto &action = m_editedActions.at(index);
    const auto kind = GestureActionConfiguration::configurationKind(action);
    if (!kind) {
        return;
    }
    setPendingAction(GesturePendingAction(pendingActionKind(*kind), GesturePendingAction::Mode::edit(index)));
    // The field starts with the action's present parameter, or empty when it has none.
    setPendingValue(GestureActionConfiguration::parameterValue(action).value_or(QString()));
}

std::optional<StorageBoundExceeded> GesturesDetailViewModel::commitPendingAction(const GesturePendingAction &pending,
                                                                                 const QString &value) {
    const auto trimmed = value.trimmed();
    // A blank value commits nothing and leaves the pending action open.
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const auto action = GestureActionConfiguration::configuredAction(configurationKind(pending.kind), trimmed);
    auto next = m_editedActions;
    // With the list A, B, C, editing index 1 gives A, X, C, while adding gives A, B, C, X. An edit
    // at index 3 is ignored.
    if (const auto index = pending.mode.editIndex()) {
        if (*index < 0 || *index >= next.size()) {
            return std::nullopt;
        }
        next[*index] = action;
    } else {
        next.append(action);
    }
    // Tested before anything is changed, so after a refusal the list and the pending action are as
    // they were.
    if (auto exceeded = exceededBoundWith(next)) {
        return exceeded;
    }
    setEditedActions(next);
    setPendingAction(std::nullopt);
    publishToolbarState();
    return std::nullopt;
}

void GesturesDetailViewModel::requestDeletion(int index) {
    // An index outside the list leaves an earlier request in place.
    if (index >= 0 && index < m_editedActions.size()) {
        setPendingDeletionIndex(index);
    }
}

void GesturesDetailViewModel::confirmPendingDeletion() {
    if (!m_pendingDeletionIndex) {
        return;
    }
    // The list may have become shorter since the confirmation was asked for.
    if (*m_pendingDeletionIndex < m_editedActions.size()) {
        auto next = m_editedActions;
        next.removeAt(*m_pendingDeletionIndex);
        setEditedActions(next);
        publishToolbarState();
    }
    // Cleared even when nothing was removed: index 2 in a list that has shrunk to two actions just
    // ends the request.
    setPendingDeletionIndex(std::nullopt);
}

void GesturesDetailViewModel::pickApplicationForPendingAction() {
    const std::weak_ptr<bool> alive = m_alive;
    m_choosers.openPanel.present({ContentType::application()}, std::nullopt,
                                 QUrl::fromLocalFile(QStringLiteral("/usr/share/applications")), std::nullopt,
                                 std::nullopt, false, true, [this, alive](const std::optional<QUrl> &url) {
                                     const auto living = alive.lock();
                                     if (!living || !*living || !url) {
                                         return;
                                     }
                                     // An application is named by its desktop entry's id: the file name without
                                     // its extension.
                                     setPendingValue(QFileInfo(url->toLocalFile()).completeBaseName());
                                 });
}

// Where the folder chooser opens: a folder gives itself, an existing file such as
// "/data/notes.txt" gives "/data", and an empty or missing path gives no directory.
std::optional<QUrl> GesturesDetailViewModel::pendingFolderDirectory() const {
    if (m_pendingValue.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(m_pendingValue);
    if (info.isDir()) {
        return QUrl::fromLocalFile(m_pendingValue);
    }
    if (info.exists()) {
        return QUrl::fromLocalFile(info.absolutePath());
    }
    return std::nullopt;
}

void GesturesDetailViewModel::pickFolderForPendingAction() {
    const std::weak_ptr<bool> alive = m_alive;
    m_choosers.openPanel.present(
        {}, std::nullopt, pendingFolderDirectory(),
        m_choosers.strings.string(QStringLiteral("shared.common.button.select"), QStringLiteral("Shared")),
        m_choosers.strings.string(QStringLiteral("gestures.actions.title.open.folder"), QStringLiteral("Gestures")),
        true, false, [this, alive](const std::optional<QUrl> &url) {
            const auto living = alive.lock();
            // Without a chosen folder the pending value stays as it was.
            if (!living || !*living || !url) {
                return;
            }
            setPendingValue(url->toLocalFile());
        });
}

} // namespace sorvel::features

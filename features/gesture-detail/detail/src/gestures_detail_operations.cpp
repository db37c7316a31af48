/*
 * Stands between a gesture's edited action list and what surrounds it: the selected row, the
 * notice about an added action, the clipboard, test runs and the callbacks handed to the list
 * widget. Edits go to the model, whose change signal leads back to editedActionsChanged, which
 * saves, carries the selection over and announces additions by comparing the new list with
 * m_lastEditedActions. That baseline has to stay in step with the model, so loading another
 * gesture must run inside followGestureSwitch or it would be taken for an edit. Toast expiry and
 * the clipboard time limit run on the scheduler passed in, and results reach the view as signals.
 */
#include "features/gesture_detail/gestures_detail_operations.h"

#include "features/gesture_actions/gesture_action_catalog.h"
#include "features/gesture_actions/gesture_action_configuration.h"
#include "features/gesture_actions/gesture_action_selection.h"
#include "features/services/localizer.h"
#include "sorvel/core/app_configuration.h"

#include <ordane/shortcut_text_parser.h>

#include <QLocale>
#include <QPointer>
#include <QScopeGuard>

#include <set>

namespace sorvel::features {

GesturesDetailOperations::GesturesDetailOperations(GesturesDetailViewModel &model, Services services, QObject *parent)
    : QObject(parent), m_model(model), m_services(std::move(services)), m_lastEditedActions(model.editedActions()) {}

GesturesDetailOperations::~GesturesDetailOperations() = default;

// The equality check ends a loop: the list reports its selection here, selectionChanged makes the
// view set the list's selection again, and the second report then finds nothing to change.
void GesturesDetailOperations::setSelectedActionIndex(std::optional<int> index) {
    if (m_selectedActionIndex == index) {
        return;
    }
    m_selectedActionIndex = index;
    Q_EMIT selectionChanged();
}

// While switchModel runs, editedActionsChanged only adopts the list it is given, so actions loaded
// for another gesture are neither saved back nor announced as added. The scope guard clears the
// flag even if switchModel throws, and it calls resetLastEditedActions whether or not the model
// signalled a change.
void GesturesDetailOperations::followGestureSwitch(const std::function<void()> &switchModel) {
    m_followingSwitch = true;
    const auto done = qScopeGuard([this] {
        m_followingSwitch = false;
        resetLastEditedActions();
    });
    switchModel();
}

// Saving comes before the selection and the toast, so an addition that storage refuses is never
// announced as added.
void GesturesDetailOperations::editedActionsChanged() {
    const auto current = m_model.editedActions();
    if (m_followingSwitch) {
        m_lastEditedActions = current;
        return;
    }
    // A refusal has already led to a nested call of this method with the restored list, which
    // brought the baseline up to date. Returning here keeps the refused list in `current` from
    // being stored over it.
    if (const auto exceeded = m_model.saveActions()) {
        // The stored list came back through here already; what was refused is told.
        m_actionClipboardAlert = ActionClipboardAlertMessage::forStorageBound(*exceeded, m_services.strings);
        Q_EMIT clipboardAlertChanged();
        return;
    }
    handleEditedActionsChange(m_lastEditedActions, current);
    m_lastEditedActions = current;
}

// Carries the selection over to the new list, then announces growth only. With 3 actions before
// and 5 after, the toast names the first added action and points at row 3, the old size; an edit,
// move or deletion leaves the size equal or smaller and shows nothing.
void GesturesDetailOperations::handleEditedActionsChange(const QList<GestureAction> &previous,
                                                         const QList<GestureAction> &current) {
    setSelectedActionIndex(preservedActionSelection(m_selectedActionIndex, previous, current));
    if (current.size() <= previous.size()) {
        return;
    }
    const auto added = firstAddedAction(previous, current);
    if (!added) {
        return;
    }
    const auto format =
        m_services.strings.string(QStringLiteral("gestures.detail.action.added"), QStringLiteral("Gestures"));
    const auto title = GestureActionCatalog::localizedTitle(*added, m_services.strings);
    // Added actions are appended: the first of them follows the rows there were.
    showActionToast(fillPlaceholders(format, QLocale(), {title}), static_cast<int>(previous.size()));
}

// Replaces the toast that is showing and starts its lifetime anew. The fresh identifier marks this
// toast, so a hide task meant for an older one cannot remove it even when both have the same text.
void GesturesDetailOperations::showActionToast(const QString &message, int announcedRow) {
    m_toastTask.cancel();
    const ActionToast toast{QUuid::createUuid(), message, announcedRow};
    m_actionToast = toast;
    Q_EMIT toastChanged();
    QPointer<GesturesDetailOperations> weak(this);
    m_toastTask = m_services.scheduler.schedule(toastLifetime, [weak, id = toast.id] {
        // Only the toast this task was started for is hidden; a newer one keeps its own two seconds.
        if (weak && weak->m_actionToast && weak->m_actionToast->id == id) {
            weak->m_actionToast.reset();
            Q_EMIT weak->toastChanged();
        }
    });
}

// The pending hide task is cancelled in either case, but the signal is sent only if a toast was
// there.
void GesturesDetailOperations::dismissToast() {
    m_toastTask.cancel();
    if (m_actionToast) {
        m_actionToast.reset();
        Q_EMIT toastChanged();
    }
}

// Copies in the order of the given positions and skips those outside the list: with three actions,
// {2, 7, 0} copies the third and then the first. A repeated position is copied twice.
void GesturesDetailOperations::copyActions(const QList<int> &positions) {
    const auto &actions = m_model.editedActions();
    QList<GestureAction> copied;
    for (const int position : positions) {
        if (position >= 0 && position < actions.size()) {
            copied.append(actions.at(position));
        }
    }
    copyActionsToPasteboard(copied, m_services.pasteboard);
}

// Starts at most one read at a time; a call made while one is pending does nothing. The read ends
// in one of three ways: an answer, the time limit, which raises the notAnswering alert, or
// cancelPaste.
void GesturesDetailOperations::pasteActions() {
    if (isReadingClipboard()) {
        return;
    }
    m_clipboardWait = std::make_shared<foundation::BoundedWait>(m_services.scheduler, clipboardWaitLimit, [this] {
        Q_EMIT readingClipboardChanged();
        m_actionClipboardAlert =
            ActionClipboardAlertMessage::forError(ActionClipboardError::notAnswering, m_services.strings);
        Q_EMIT clipboardAlertChanged();
    });
    Q_EMIT readingClipboardChanged();
    // Another program's clipboard arrives later, or never; the pane or this paste may be gone by then.
    QPointer<GesturesDetailOperations> weak(this);
    // The callback holds the wait only weakly, so an answer that comes after a later paste has
    // replaced m_clipboardWait cannot act in the newer one's place. If the wait still exists but
    // finish() returns false, the answer is dropped as well.
    std::weak_ptr<foundation::BoundedWait> paste = m_clipboardWait;
    readActionsFromPasteboard(m_services.pasteboard, [weak, paste](const auto &result) {
        const auto wait = paste.lock();
        if (!weak || !wait || !wait->finish()) {
            return;
        }
        Q_EMIT weak->readingClipboardChanged();
        weak->addPastedActions(result);
    });
}

// Ends the wait without an alert, since the user asked for it. The read itself is not stopped; its
// answer is turned away by the checks in pasteActions.
void GesturesDetailOperations::cancelPaste() {
    if (!isReadingClipboard()) {
        return;
    }
    m_clipboardWait->cancel();
    Q_EMIT readingClipboardChanged();
}

// Checks run in order: read error, number of actions, rules for single actions, storage bound. The
// first that fails sets the alert and returns with the edited list untouched. The count is taken
// over both lists, so 3 present and 2 pasted actions need a limit of at least 5.
void GesturesDetailOperations::addPastedActions(
    const std::variant<QList<GestureAction>, ActionClipboardError> &result) {
    if (const auto *error = std::get_if<ActionClipboardError>(&result)) {
        m_actionClipboardAlert = ActionClipboardAlertMessage::forError(*error, m_services.strings);
        Q_EMIT clipboardAlertChanged();
        return;
    }
    const auto &pasted = std::get<QList<GestureAction>>(result);
    if (m_model.editedActions().size() + pasted.size() > AppConfiguration::Limits::maximumActionsPerGesture) {
        m_actionClipboardAlert =
            ActionClipboardAlertMessage::forError(ActionClipboardError::tooMany, m_services.strings);
        Q_EMIT clipboardAlertChanged();
        return;
    }
    // Pasted text is outside input: the same rules as the parameter sheet, and all or nothing.
    if (const auto refused = refusedPastedActions(pasted, m_services.isInstalledApplication); !refused.isEmpty()) {
        m_actionClipboardAlert = ActionClipboardAlertMessage::forRefusedActions(refused, m_services.strings);
        Q_EMIT clipboardAlertChanged();
        return;
    }
    auto next = m_model.editedActions();
    next.append(pasted);
    // Asked about a copy of the list before anything is assigned, so a paste that would not fit
    // causes no edit that must be taken back.
    if (const auto exceeded = m_model.exceededBoundWith(next)) {
        m_actionClipboardAlert = ActionClipboardAlertMessage::forStorageBound(*exceeded, m_services.strings);
        Q_EMIT clipboardAlertChanged();
        return;
    }
    m_model.setEditedActions(next);
    m_model.publishToolbarState();
}

void GesturesDetailOperations::clearActionClipboardAlert() {
    if (!m_actionClipboardAlert) {
        return;
    }
    m_actionClipboardAlert.reset();
    Q_EMIT clipboardAlertChanged();
}

// The order of the cases matters. An application or shortcut with a value is described by that
// value before availability is looked at; other actions show the unavailable message first and
// their parameter only if they can run on this desktop. A launch action with empty text falls
// through to those later cases.
std::optional<QString> GesturesDetailOperations::parameterDescription(const GestureAction &action) const {
    const auto *core = action.coreAction();
    if (core && core->kind() == ordane::ActionKind::launchApplication && !core->text().isEmpty() &&
        m_model.registeredAppsStore() && m_services.applicationDisplayName) {
        return m_services.applicationDisplayName(core->text());
    }
    if (core && core->kind() == ordane::ActionKind::keyboardShortcut && !core->text().isEmpty()) {
        // Stored and recorded shortcuts alike read as this desktop names its keys ("Ctrl+T", not "⌘T").
        return ordane::shortcutDisplayText(core->text());
    }
    if (!GestureActionCatalog::isAvailableOnThisDesktop(action, *m_services.actionAvailability)) {
        return GestureActionCatalog::localizedUnavailableMessage(m_services.strings);
    }
    return GestureActionConfiguration::parameterValue(action);
}

void GesturesDetailOperations::testAction(const GestureAction &action) {
    if (GestureActionConfiguration::isRunnable(action)) {
        m_services.gestureActionExecutor.execute(action);
    }
}

// Callbacks that need this object go through a weak pointer and do nothing once it is gone. Those
// that need only the model hold a plain pointer, so the model must still exist whenever the list
// calls them.
GestureActionListCallbacks GesturesDetailOperations::listCallbacks() {
    GestureActionListCallbacks callbacks;
    QPointer<GesturesDetailOperations> weak(this);
    auto *model = &m_model;
    callbacks.parameterDescription = [weak](const GestureAction &action) {
        return weak ? weak->parameterDescription(action) : std::nullopt;
    };
    callbacks.canEditAction = [](const GestureAction &action) {
        return GestureActionConfiguration::configurationKind(action).has_value();
    };
    callbacks.canTestAction = &GestureActionConfiguration::isRunnable;
    callbacks.isDeleteEnabled = [model](int index) { return index >= 0 && index < model->editedActions().size(); };
    callbacks.onEdit = [model](int index) { model->beginEditingAction(index); };
    callbacks.onRequestDelete = [model](int index) { model->requestDeletion(index); };
    // Builds the list that remains rather than removing in place, so positions do not shift along
    // the way. Duplicates and positions outside the list have no effect: {1, 1, 3, 9} on [a, b, c,
    // d] leaves [a, c].
    callbacks.onDeleteOffsets = [model](const QList<int> &offsets) {
        const std::set<int> unique(offsets.cbegin(), offsets.cend());
        QList<GestureAction> next;
        const auto &actions = model->editedActions();
        for (int index = 0; index < actions.size(); ++index) {
            if (!unique.count(index)) {
                next.append(actions.at(index));
            }
        }
        model->setEditedActions(next);
        model->publishToolbarState();
    };
    // The destination counts rows of the list as it was before the move, so insertAt counts just
    // the staying rows ahead of it. Moving {0} to 3 in [a, b, c, d] leaves [b, c, d] with insertAt
    // 2 and gives [b, c, a, d]. Moved rows keep their relative order, whatever the order of the
    // offsets.
    callbacks.onMove = [model](const QList<int> &offsets, int destination) {
        const auto &actions = model->editedActions();
        const std::set<int> unique(offsets.cbegin(), offsets.cend());
        QList<GestureAction> moved;
        QList<GestureAction> rest;
        int insertAt = 0;
        for (int index = 0; index < actions.size(); ++index) {
            if (unique.count(index)) {
                moved.append(actions.at(index));
            } else {
                if (index < destination) {
                    ++insertAt;
                }
                rest.append(actions.at(index));
            }
        }
        // No offset matched a row, so the model is not assigned an unchanged list.
        if (moved.isEmpty()) {
            return;
        }
        for (int offset = 0; offset < moved.size(); ++offset) {
            rest.insert(insertAt + offset, moved.at(offset));
        }
        model->setEditedActions(rest);
        model->publishToolbarState();
    };
    callbacks.onTest = [weak](const GestureAction &action) {
        if (weak) {
            weak->testAction(action);
        }
    };
    callbacks.onAddAction = [weak](const GestureAction &action) {
        if (weak) {
            // The closure is read when the user picks, so it is the one the model published last.
            weak->m_toolbarState.addAction(action);
        }
    };
    callbacks.onCopyActions = [weak](const QList<int> &positions) {
        if (weak) {
            weak->copyActions(positions);
        }
    };
    callbacks.onPasteActions = [weak] {
        if (weak) {
            weak->pasteActions();
        }
    };
    callbacks.actionAvailability = m_services.actionAvailability;
    return callbacks;
}

} // namespace sorvel::features

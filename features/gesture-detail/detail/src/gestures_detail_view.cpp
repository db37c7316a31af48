/*
 * Shows one gesture's actions as a stack of three pages (gesture missing, action list, no actions
 * yet) together with the dialogs, clipboard note and toast that belong to them. The view model
 * holds the edited list and the pending edit or deletion, the operations object holds selection,
 * toast and clipboard state, and the view's sync methods bring the widgets in line with both. The
 * store is attached only in showEvent, so until the first show the missing page is current.
 * Changes made elsewhere arrive through storeChanged, edits made here through modelChanged, and
 * both end in refreshContent.
 */
#include "features/gesture_detail/gestures_detail_view.h"

#include "features/services/plain_message_box.h"

#include "features/gesture_actions/gesture_action_add_menu.h"
#include "features/gesture_actions/gesture_action_list.h"
#include "features/gesture_actions/gesture_action_parameter_sheet.h"
#include "features/gesture_actions/gestures_action_empty_state.h"
#include "features/gesture_detail/action_toast.h"

#include "sorvel/ui/clipboard_wait_note.h"
#include "sorvel/ui/empty_state_card.h"

#include <QAbstractItemModel>
#include <QHideEvent>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvel::features {

namespace {

// Keeps the store's order, so comparing two results notices a reordering as well as an added or
// removed gesture.
QList<QUuid> identifiersOf(const GestureSet &gestures) {
    QList<QUuid> identifiers;
    identifiers.reserve(gestures.size());
    for (const auto &gesture : gestures) {
        identifiers.append(gesture.id);
    }
    return identifiers;
}

} // namespace

GesturesDetailView::GesturesDetailView(QUuid gestureID, GesturesDetailViewModel *viewModel, UpdateToolbar updateToolbar,
                                       const GestureDetailServices &services, QWidget *parent)
    : QWidget(parent), m_gestureID(gestureID), m_viewModel(viewModel), m_updateToolbar(std::move(updateToolbar)),
      m_services(services) {
    setObjectName(QStringLiteral("gestures-detail-view"));
    // The view takes over the view model it was given and deletes it along with its other
    // children.
    m_viewModel->setParent(this);
    // The two closures in here keep a reference to the caller's services object, so it has to
    // outlive this view and its operations.
    GesturesDetailOperations::Services operationServices{
        services.gestureActionExecutor,
        services.pasteboard,
        services.strings,
        services.scheduler,
        [&services](const QString &bundleIdentifier) {
            return GestureActionParameterSheetModel::applicationDisplayName(
                bundleIdentifier, services.registeredAppsStore, services.applicationQuery);
        },
        [&services](const QString &applicationId) {
            return services.applicationQuery.applicationURL(applicationId).has_value();
        },
        services.environment.actionAvailability()};
    m_operations = new GesturesDetailOperations(*m_viewModel, std::move(operationServices), this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_clipboardWait = new ui::ClipboardWaitNote(services.strings, this, this);
    outer->addWidget(m_clipboardWait);
    connect(m_clipboardWait, &ui::ClipboardWaitNote::cancelRequested, m_operations,
            &GesturesDetailOperations::cancelPaste);
    connect(m_operations, &GesturesDetailOperations::readingClipboardChanged, this,
            [this] { m_clipboardWait->setWaiting(m_operations->isReadingClipboard()); });
    // All three pages are created up front; refreshContent merely chooses the current one.
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack, 1);
    m_missingPage = new QWidget;
    auto *missingLayout = new QVBoxLayout(m_missingPage);
    missingLayout->setContentsMargins(40, 60, 40, 60);
    m_missingCard = new ui::EmptyStateCard(
        services.strings.string(QStringLiteral("gesture.not.found"), QStringLiteral("Localizable")),
        services.strings.string(QStringLiteral("this.gesture.may.have.been.deleted"), QStringLiteral("Localizable")),
        QStringLiteral("exclamationmark.triangle"));
    missingLayout->addWidget(m_missingCard, 0, Qt::AlignTop);
    missingLayout->addStretch();
    m_stack->addWidget(m_missingPage);

    m_actionList = new GestureActionList(services.strings, m_operations->listCallbacks());
    m_actionList->setObjectName(QStringLiteral("gestures-detail-action-list"));
    m_stack->addWidget(m_actionList);

    m_emptyState = new GesturesActionEmptyState(services.strings, [this](QMenu &menu) {
        GestureActionAddMenuItems::populate(
            menu, m_services.strings, *m_services.environment.actionAvailability(),
            [this](const GestureAction &action) { m_operations->toolbarState().addAction(action); });
    });
    m_stack->addWidget(m_emptyState);

    connect(m_actionList, &GestureActionList::selectionChanged, this,
            [this] { m_operations->setSelectedActionIndex(m_actionList->selection()); });
    connect(m_operations, &GesturesDetailOperations::selectionChanged, this,
            [this] { m_actionList->setSelection(m_operations->selectedActionIndex()); });
    connect(m_operations, &GesturesDetailOperations::toastChanged, this, &GesturesDetailView::syncToast);
    connect(m_operations, &GesturesDetailOperations::clipboardAlertChanged, this,
            &GesturesDetailView::syncClipboardAlert);
    connect(m_viewModel, &GesturesDetailViewModel::editedActionsChanged, m_operations,
            &GesturesDetailOperations::editedActionsChanged);
    connect(m_viewModel, &GesturesDetailViewModel::changed, this, &GesturesDetailView::modelChanged);
    connect(&services.gesturesStore, &GesturesStoreBox::changed, this, &GesturesDetailView::storeChanged);
    connect(&services.registeredAppsStore, &RegisteredAppsStoreBox::changed, m_actionList,
            &GestureActionList::refreshRows);

    // The starting point for storeChanged, which without it would take the first store signal for
    // a change in the set of gestures.
    m_lastGestureIdentifiers = identifiersOf(services.gesturesStore.allGestures());
    refreshContent();
}

GesturesDetailView::~GesturesDetailView() {
    // The presentations are parented to the window, not to this view.
    delete m_parameterSheet.data();
    delete m_deleteConfirmation.data();
    delete m_clipboardAlert.data();
}

// Attaching the store and setting the identifier can load a list of actions, so both run inside
// followGestureSwitch and the load is neither saved nor announced. This happens on every show,
// which also picks up a gesture identifier set while the view was hidden.
void GesturesDetailView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_operations->followGestureSwitch([this] {
        m_viewModel->configure(m_services.gesturesStore, m_services.registeredAppsStore,
                               m_services.gestureActionExecutor, m_updateToolbar);
        m_viewModel->setGestureIdentifier(m_gestureID);
    });
    refreshContent();
}

void GesturesDetailView::hideEvent(QHideEvent *event) {
    // Minimising hides the view without taking it off the screen for good; the toast then hides on time.
    if (!event->spontaneous()) {
        m_operations->dismissToast();
    }
    QWidget::hideEvent(event);
}

// The selection is cleared by hand because the usual carrying over is skipped during a switch;
// otherwise row 2 of the old gesture would stay selected in the new one. m_gestureID is updated
// too, since showEvent configures from it.
void GesturesDetailView::setGestureID(const QUuid &gestureID) {
    if (gestureID == m_gestureID) {
        return;
    }
    m_gestureID = gestureID;
    m_operations->setSelectedActionIndex(std::nullopt);
    m_operations->followGestureSwitch([this, &gestureID] { m_viewModel->setGestureIdentifier(gestureID); });
    refreshContent();
}

void GesturesDetailView::setToolbarState(const GesturesActionToolbarState &state) {
    m_operations->setToolbarState(state);
}

// A view model without a store counts as missing too, which is the case before the view is first
// shown.
bool GesturesDetailView::isShowingMissingGesture() const {
    return !m_viewModel->gesturesStore() ||
           !m_viewModel->gesturesStore()->gesture(m_viewModel->gestureIdentifier()).has_value();
}

// Falls back to the general name label while there is no store or the gesture is no longer in it.
QString GesturesDetailView::navigationTitle() const {
    if (const auto *store = m_viewModel->gesturesStore()) {
        if (const auto gesture = store->gesture(m_viewModel->gestureIdentifier())) {
            return gesture->name;
        }
    }
    return m_services.strings.string(QStringLiteral("gestures.editor.name.field.label"), QStringLiteral("Gestures"));
}

void GesturesDetailView::storeChanged() {
    // Reloading is cheap and safe: the list saves every edit at once, so after its own saves the stored actions equal
    // the edited ones and nothing is assigned. A change made elsewhere (an import, another window) must replace
    // what is shown, or the next edit here would write the stale list back over it.
    const auto identifiers = identifiersOf(m_services.gesturesStore.allGestures());
    const bool gesturesChanged = identifiers != m_lastGestureIdentifiers;
    m_lastGestureIdentifiers = identifiers;
    m_viewModel->reloadActions();
    if (gesturesChanged) {
        // Needed only when gestures were added, removed or reordered; a change within a gesture
        // leaves the identifiers equal and skips it.
        m_viewModel->publishToolbarState();
    }
    refreshContent();
}

// The model has one general change signal, so everything that depends on it is compared again. The
// sync methods do nothing when their dialog already matches.
void GesturesDetailView::modelChanged() {
    refreshContent();
    syncParameterSheet();
    syncDeleteConfirmation();
}

// A missing gesture takes precedence over an empty list, since a deleted gesture may have no
// actions either. The title is signalled only when it differs from the last one sent, so frequent
// refreshes stay quiet for listeners.
void GesturesDetailView::refreshContent() {
    if (isShowingMissingGesture()) {
        m_stack->setCurrentWidget(m_missingPage);
    } else if (m_viewModel->editedActions().isEmpty()) {
        m_stack->setCurrentWidget(m_emptyState);
    } else {
        // Equal lists are not set again, which spares the widget needless updates. The selection
        // follows the actions because its index refers to the new rows.
        if (m_actionList->actions() != m_viewModel->editedActions()) {
            m_actionList->setActions(m_viewModel->editedActions());
        }
        m_actionList->setSelection(m_operations->selectedActionIndex());
        m_stack->setCurrentWidget(m_actionList);
    }
    const auto title = navigationTitle();
    if (title != m_lastTitle) {
        m_lastTitle = title;
        Q_EMIT navigationTitleChanged(title);
    }
}

// Follows the model's pending action: none closes the sheet, a first one opens it, and a different
// one is put into the sheet that is already open.
void GesturesDetailView::syncParameterSheet() {
    const auto &pending = m_viewModel->pendingAction();
    if (!pending) {
        if (m_parameterSheet) {
            m_parameterSheet->hide();
            // The sheet's own confirm or cancel callback can lead here, so it must not be
            // destroyed on the spot.
            m_parameterSheet->deleteLater();
            m_parameterSheet = nullptr;
        }
        return;
    }
    if (m_parameterSheet) {
        if (m_parameterSheet->model().action() != *pending) {
            m_parameterSheet->setAction(*pending);
        }
        // The comparison breaks a circle: typing in the sheet sends valueChanged to
        // setPendingValue, and the model's change signal leads back here, where the values are
        // then equal and the sheet is left alone.
        if (m_parameterSheet->model().value() != m_viewModel->pendingValue()) {
            m_parameterSheet->model().setValue(m_viewModel->pendingValue());
        }
        return;
    }
    GestureActionParameterSheetServices sheetServices{m_services.runningAppsStore, m_services.registeredAppsStore,
                                                      m_services.environment.shortcutsListing(),
                                                      m_services.applicationQuery, m_services.strings};
    GestureActionParameterSheetCallbacks callbacks;
    QPointer<GesturesDetailViewModel> model(m_viewModel);
    callbacks.onCancel = [model] {
        if (model) {
            model->setPendingAction(std::nullopt);
        }
    };
    // The open sheet can be switched to another pending action (setAction above): confirm what it shows now.
    QPointer<GesturesDetailView> view(this);
    callbacks.onConfirm = [model, view](const QString &value) {
        if (model && model->pendingAction()) {
            const auto shown = *model->pendingAction(); // a copy: committing clears the pending action
            // Refused, the sheet stays open and says why.
            if (const auto exceeded = model->commitPendingAction(shown, value);
                exceeded && view && view->m_parameterSheet) {
                const auto &strings = view->m_services.strings;
                // The message comes from the bound that was exceeded, and the text the user
                // entered stays in the sheet to be shortened.
                view->m_parameterSheet->model().refuseConfirmation(
                    strings.string(QStringLiteral("gestures.storage.full.message"), QStringLiteral("Gestures"))
                        .arg(exceeded->description(strings)));
            }
        }
    };
    callbacks.onPickApplication = [model] {
        if (model) {
            model->pickApplicationForPendingAction();
        }
    };
    callbacks.onPickFolder = [model] {
        if (model) {
            model->pickFolderForPendingAction();
        }
    };
    // Parented to the window rather than to this view, which is why the destructor deletes it
    // explicitly and its callbacks hold weak pointers.
    m_parameterSheet = new GestureActionParameterSheet(sheetServices, *pending, m_viewModel->pendingValue(), callbacks,
                                                       m_services.scheduler, m_services.appIcons, window());
    connect(&m_parameterSheet->model(), &GestureActionParameterSheetModel::valueChanged, m_viewModel,
            &GesturesDetailViewModel::setPendingValue);
    m_parameterSheet->open();
}

// Keeps one dialog for as long as a deletion is pending. If the pending index changes while it is
// open, the dialog stays as it is, because its text names no row and its buttons read the index
// from the model.
void GesturesDetailView::syncDeleteConfirmation() {
    const auto index = m_viewModel->pendingDeletionIndex();
    if (!index) {
        if (m_deleteConfirmation) {
            m_deleteConfirmation->hide();
            m_deleteConfirmation->deleteLater();
            m_deleteConfirmation = nullptr;
        }
        return;
    }
    if (m_deleteConfirmation) {
        return;
    }
    const auto &strings = m_services.strings;
    // The title leads the dialog's body too: a window-modal box may be drawn without a title bar.
    const auto title =
        strings.string(QStringLiteral("gestures.detail.delete.action.title"), QStringLiteral("Gestures"));
    auto *dialog = new QMessageBox(QMessageBox::Question, title, title, QMessageBox::NoButton, window());
    setPlainMessageBoxTexts(
        *dialog, title,
        strings.string(QStringLiteral("gestures.detail.delete.action.message"), QStringLiteral("Gestures")));
    dialog->setObjectName(QStringLiteral("gestures-detail-delete-confirmation"));
    auto *deleteButton =
        dialog->addButton(strings.string(QStringLiteral("shared.common.button.delete"), QStringLiteral("Shared")),
                          QMessageBox::DestructiveRole);
    auto *cancelButton =
        dialog->addButton(strings.string(QStringLiteral("shared.common.button.cancel"), QStringLiteral("Shared")),
                          QMessageBox::RejectRole);
    // Return must not delete: the safe answer is the default, as in the gesture list's confirmation.
    dialog->setDefaultButton(cancelButton);
    QPointer<GesturesDetailViewModel> model(m_viewModel);
    connect(dialog, &QMessageBox::finished, this, [model, dialog, deleteButton] {
        if (!model) {
            return;
        }
        // Both buttons act on the model's own pending position, not on a copy taken when the dialog opened.
        if (dialog->clickedButton() == deleteButton) {
            model->confirmPendingDeletion();
        } else {
            // Cancel and closing the box by other means both end here. Clearing the index signals
            // the change that lets syncDeleteConfirmation remove the dialog.
            model->setPendingDeletionIndex(std::nullopt);
        }
    });
    m_deleteConfirmation = dialog;
    dialog->open();
}

// Shows one box at a time. The same alert signalled again leaves the open box alone, while an
// alert with a new identifier replaces it. A cleared alert closes nothing, because clearing
// normally comes from the box being closed.
void GesturesDetailView::syncClipboardAlert() {
    const auto &alert = m_operations->actionClipboardAlert();
    if (!alert) {
        return;
    }
    if (m_clipboardAlert && m_shownAlert == alert->id) {
        return;
    }
    delete m_clipboardAlert.data();
    m_shownAlert = alert->id;
    auto *box = new QMessageBox(QMessageBox::Warning, alert->title, alert->title, QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("gestures-detail-clipboard-alert"));
    // Shown as it stands, never read as markup, its lines kept whole.
    setPlainMessageBoxTexts(*box, alert->title, alert->message);
    box->addButton(m_services.strings.string(QStringLiteral("shared.common.button.ok"), QStringLiteral("Shared")),
                   QMessageBox::AcceptRole);
    QPointer<GesturesDetailOperations> operations(m_operations);
    connect(box, &QMessageBox::finished, this, [this, operations, box] {
        if (operations) {
            operations->clearActionClipboardAlert();
        }
        // The box is still sending its finished signal, so it is deleted later. The slot is
        // emptied only if it still holds this box, as a newer alert may have taken it in the
        // meantime.
        box->deleteLater();
        if (m_clipboardAlert == box) {
            m_clipboardAlert = nullptr;
        }
    });
    m_clipboardAlert = box;
    box->open();
}

// Works in two steps so that one call can swap toasts: a view that no longer matches is sent off
// and its slot emptied, and then a view for the current toast is created if the slot is free.
void GesturesDetailView::syncToast() {
    const auto &toast = m_operations->actionToast();
    if (m_toastView && (!toast || m_toastView->toast() != *toast)) {
        // The old toast leaves while a new one enters; it deletes itself once it is gone.
        std::exchange(m_toastView, nullptr)->leave();
    }
    if (toast && !m_toastView) {
        m_toastView = new GesturesActionToastView(*toast, this);
        // At the top, unless it would cover the row it announces there (a short list, the new row near the top).
        const QRect row = announcedRowFrame(toast->announcedRow);
        const auto top = GesturesActionToastView::Edge::top;
        // The top position is tried first by asking where the toast would come to rest there at
        // the view's present size; only an overlap with the announced row sends it to the bottom.
        if (row.isValid() && m_toastView->restingFrame(size(), top).intersects(row)) {
            m_toastView->setEdge(GesturesActionToastView::Edge::bottom);
        }
        m_toastView->enter();
    }
}

// Estimates where a row is, or will be, in this view's coordinates. With 3 known rows of height 40
// that start at the top, row 3 is not there yet: row 2 lies at 80 and is shifted by one height to
// 120. A row the list already has is shifted by zero. A negative row gives an empty rectangle,
// which the caller treats as nothing to avoid.
QRect GesturesDetailView::announcedRowFrame(int row) const {
    if (row < 0) {
        return {};
    }
    // The list may not show the new rows yet when the toast comes: a row it does not have yet is taken to follow
    // its last one, one row height further down, and the first row of an empty list to start at the list's top.
    const QListView *view = m_actionList->listView();
    const QAbstractItemModel *model = view->model();
    const int rows = model ? model->rowCount() : 0;
    QRect frame;
    if (rows > 0) {
        const int known = std::min(row, rows - 1);
        frame = view->visualRect(model->index(known, 0));
        frame.translate(0, frame.height() * (row - known));
    }
    // Reached when the list has no rows or cannot place the one asked for. The rows are then
    // stacked from the top of this view, using the list's height hint if it is positive and 56
    // otherwise; with a hint of 40, row 2 starts at 80. This result is already in the view's
    // coordinates and needs no mapping.
    if (!frame.isValid()) {
        frame = QRect(0, 0, width(), view->sizeHintForRow(0) > 0 ? view->sizeHintForRow(0) : 56);
        frame.translate(0, frame.height() * row);
        return frame;
    }
    // visualRect answers in viewport coordinates, which shift with the list's place inside this
    // view, whereas the toast's resting frame is relative to the view itself.
    return QRect(view->viewport()->mapTo(this, frame.topLeft()), frame.size());
}

// Goes through the direct children instead of using m_toastView, because a toast that is still
// leaving is no longer held there but must follow a resize as well.
void GesturesDetailView::placeToast() {
    for (auto *toast : findChildren<GesturesActionToastView *>(Qt::FindDirectChildrenOnly)) {
        toast->place();
    }
}

void GesturesDetailView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeToast();
}

} // namespace sorvel::features

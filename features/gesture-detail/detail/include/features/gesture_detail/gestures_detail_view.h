#pragma once

#include "features/gesture_actions/gesture_action_parameter_sheet.h"
#include "features/gesture_detail/gesture_detail_services.h"
#include "features/gesture_detail/gestures_detail_operations.h"
#include "features/gesture_detail/gestures_detail_view_model.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace sorvel::ui {
class ClipboardWaitNote;
class EmptyStateCard;
} // namespace sorvel::ui

namespace sorvel::features {

class GestureActionList;
class GesturesActionEmptyState;
class GesturesActionToastView;

// One gesture inside the detail pane: its actions as a list, or the empty state while it has none, or a card when
// the gesture is missing; over it the parameter sheet, the delete confirmation, the alert of a failed paste and the
// toast. It owns one model for as long as it lives and keeps it in step with the shown identifier, the user's edits
// and the store.
class GesturesDetailView final : public QWidget {
    Q_OBJECT

public:
    using UpdateToolbar = GesturesDetailViewModel::UpdateToolbar;

    // Takes ownership of `viewModel`.
    GesturesDetailView(QUuid gestureID, GesturesDetailViewModel *viewModel, UpdateToolbar updateToolbar,
                       const GestureDetailServices &services, QWidget *parent = nullptr);
    ~GesturesDetailView() override;

    const QUuid &gestureID() const { return m_gestureID; }
    void setGestureID(const QUuid &gestureID);
    // The pane's current toolbar state, whose add closure the list and the empty state use.
    void setToolbarState(const GesturesActionToolbarState &state);

    // The gesture's name; the fallback label while the gesture is missing.
    QString navigationTitle() const;
    bool isShowingMissingGesture() const;

    GesturesDetailViewModel &viewModel() const { return *m_viewModel; }
    GesturesDetailOperations &operations() const { return *m_operations; }
    GestureActionList *actionList() const { return m_actionList; }
    GesturesActionEmptyState *emptyState() const { return m_emptyState; }
    ui::EmptyStateCard *missingCard() const { return m_missingCard; }
    // The presentations while they are up; null otherwise.
    GestureActionParameterSheet *parameterSheet() const { return m_parameterSheet; }
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }
    QMessageBox *clipboardAlert() const { return m_clipboardAlert; }
    // Shown while a paste waits for the clipboard.
    ui::ClipboardWaitNote *clipboardWaitNote() const { return m_clipboardWait; }
    GesturesActionToastView *toastView() const { return m_toastView; }

Q_SIGNALS:
    void navigationTitleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshContent();
    void storeChanged();
    void modelChanged();
    void syncParameterSheet();
    void syncDeleteConfirmation();
    void syncClipboardAlert();
    void syncToast();
    void placeToast();
    // Where the given row of the action list is (or will be), in this view's coordinates; invalid for no row.
    QRect announcedRowFrame(int row) const;

    QUuid m_gestureID;
    GesturesDetailViewModel *m_viewModel;
    UpdateToolbar m_updateToolbar;
    const GestureDetailServices &m_services;
    GesturesDetailOperations *m_operations;
    QList<QUuid> m_lastGestureIdentifiers;
    QString m_lastTitle;

    QStackedLayout *m_stack = nullptr;
    ui::ClipboardWaitNote *m_clipboardWait = nullptr;
    ui::EmptyStateCard *m_missingCard = nullptr;
    QWidget *m_missingPage = nullptr;
    GestureActionList *m_actionList = nullptr;
    GesturesActionEmptyState *m_emptyState = nullptr;
    QPointer<GestureActionParameterSheet> m_parameterSheet;
    QPointer<QMessageBox> m_deleteConfirmation;
    QPointer<QMessageBox> m_clipboardAlert;
    std::optional<QUuid> m_shownAlert;
    GesturesActionToastView *m_toastView = nullptr;
};

} // namespace sorvel::features

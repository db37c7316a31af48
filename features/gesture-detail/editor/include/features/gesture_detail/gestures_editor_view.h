#pragma once

#include "features/gesture_detail/gesture_editor_services.h"
#include "features/gesture_detail/gestures_editor_mode.h"
#include "features/gesture_detail/gestures_editor_view_model.h"
#include "features/gesture_detail/gestures_form_view.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

class QPushButton;

namespace sorvel::features {

// The sheet in which a gesture is added or edited: the form, a cancel and a confirm button, and the alert shown
// when the store refuses the gesture. Show it window-modal with open(); it closes itself (accepted after a save,
// rejected on cancel), so the presenter only clears its own record of the sheet when finished() arrives.
class GesturesEditorView final : public QDialog {
    Q_OBJECT

public:
    GesturesEditorView(GesturesEditorMode mode, GestureScope scope, const GestureEditorServices &services,
                       QWidget *parent = nullptr);
    ~GesturesEditorView() override;

    GesturesEditorViewModel &model() { return *m_model; }
    GesturesFormView *form() const { return m_form; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    // The alert of a refused save while it is up; null otherwise.
    QMessageBox *refusalAlert() const { return m_refusalAlert; }
    QMessageBox *storageFullAlert() const { return m_storageFullAlert; }

    // Escape and the window's close button cancel like the cancel button, and not while a stroke is drawn.
    void reject() override;

protected:
    // Escape while a stroke is awaited cancels the recording, as the recording's own cancel button does; the sheet
    // stays open.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshButtons();
    void growToFitContent();
    void showRefusalAlert();
    void showStorageFullAlert(const QString &message);

    const StringLookup &m_strings;
    GesturesEditorViewModel *m_model = nullptr;
    GesturesFormView *m_form = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    // Cleared by itself when the alert closes (it deletes itself), also while the sheet is being destroyed.
    QPointer<QMessageBox> m_refusalAlert;
    QPointer<QMessageBox> m_storageFullAlert;
    bool m_presented = false;
};

} // namespace sorvel::features

#include "features/gesture_detail/gestures_editor_view.h"

#include "features/services/plain_message_box.h"

#include "sorvel/ui/window_fitting.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sorvel::features {

GesturesEditorView::GesturesEditorView(GesturesEditorMode mode, GestureScope scope,
                                       const GestureEditorServices &services, QWidget *parent)
    : QDialog(parent), m_strings(services.strings) {
    setObjectName(QStringLiteral("gestures-editor"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(mode.sheetTitle(m_strings));
    setMinimumSize(400, 320);

    m_model = new GesturesEditorViewModel(std::move(mode), std::move(scope), services, this);
    m_form = new GesturesFormView(*m_model, m_strings);

    auto *buttons = new QDialogButtonBox;
    m_cancelButton =
        buttons->addButton(m_strings.string(QStringLiteral("shared.common.button.cancel"), QStringLiteral("Shared")),
                           QDialogButtonBox::RejectRole);
    m_confirmButton = buttons->addButton(m_model->mode().confirmButtonTitle(m_strings), QDialogButtonBox::AcceptRole);
    m_cancelButton->setObjectName(QStringLiteral("gestures-editor-cancel"));
    m_confirmButton->setObjectName(QStringLiteral("gestures-editor-confirm"));
    // Return confirms, as a sheet's confirm button does, and only when the button can be pressed; no other button of
    // the sheet takes Return, so it never starts a recording that would throw the recorded pattern away.
    m_cancelButton->setAutoDefault(false);
    m_confirmButton->setAutoDefault(false);
    m_confirmButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, m_model, &GesturesEditorViewModel::save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(m_form, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(20, 0, 20, 0);
    buttonRow->addWidget(buttons);
    layout->addLayout(buttonRow);

    connect(m_model, &GesturesEditorViewModel::changed, this, [this] {
        refreshButtons();
        growToFitContent();
    });
    connect(m_model, &GesturesEditorViewModel::saveRefused, this, &GesturesEditorView::showRefusalAlert);
    connect(m_model, &GesturesEditorViewModel::storageFullErrorRequested, this,
            &GesturesEditorView::showStorageFullAlert);
    connect(m_model, &GesturesEditorViewModel::dismissRequested, this, &QDialog::accept);
    refreshButtons();
}

GesturesEditorView::~GesturesEditorView() = default;

void GesturesEditorView::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Seeded once per presentation: the window coming back from being minimised is shown again too, and must not
    // throw away what the user typed or recorded meanwhile.
    if (!m_presented) {
        m_presented = true;
        m_model->sheetShown();
        // The keyboard starts on the name, the first thing to fill in; Ctrl+R records the pattern from there.
        m_form->nameField()->setFocus(Qt::ActiveWindowFocusReason);
    }
    refreshButtons();
    growToFitContent();
}

void GesturesEditorView::hideEvent(QHideEvent *event) {
    // Minimising the window hides the sheet without ending it; only a real close cancels a recording.
    if (!event->spontaneous()) {
        m_model->sheetHidden();
    }
    QDialog::hideEvent(event);
}

void GesturesEditorView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_model->isWaitingForGesture()) {
        m_model->cancelRecording();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GesturesEditorView::reject() {
    if (!m_model->canCancel()) {
        return;
    }
    QDialog::reject();
}

void GesturesEditorView::growToFitContent() {
    // Only grows, and never past the screen: a sheet the user made larger stays as it is, and on a small screen the
    // form scrolls instead. A sheet that grows downwards from where it was put moves up, title bar included, so its
    // buttons stay on the screen.
    auto wanted = layout()->totalSizeHint().expandedTo(minimumSize());
    if (const auto *shown = screen()) {
        wanted = wanted.boundedTo(shown->availableGeometry().size());
    }
    if (wanted.width() > width() || wanted.height() > height()) {
        resize(size().expandedTo(wanted));
        if (isVisible()) {
            ui::fitWindowToScreen(*this);
        }
    }
}

void GesturesEditorView::refreshButtons() {
    m_cancelButton->setEnabled(m_model->canCancel());
    m_confirmButton->setEnabled(m_model->canConfirm());
}

void GesturesEditorView::showRefusalAlert() {
    const auto &refusal = m_model->saveRefusal();
    if (m_refusalAlert || !refusal) {
        return;
    }
    m_refusalAlert = new QMessageBox(QMessageBox::Warning, refusal->title, refusal->title, QMessageBox::NoButton, this);
    setPlainMessageBoxTexts(*m_refusalAlert, refusal->title, refusal->message);
    m_refusalAlert->setObjectName(QStringLiteral("gestures-editor-refusal-alert"));
    m_refusalAlert->addButton(m_strings.string(QStringLiteral("shared.common.button.ok"), QStringLiteral("Shared")),
                              QMessageBox::AcceptRole);
    m_refusalAlert->setAttribute(Qt::WA_DeleteOnClose);
    m_refusalAlert->open();
}

void GesturesEditorView::showStorageFullAlert(const QString &message) {
    if (m_storageFullAlert) {
        return;
    }
    const auto title = m_strings.string(QStringLiteral("gestures.storage.full.title"), QStringLiteral("Gestures"));
    m_storageFullAlert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    setPlainMessageBoxTexts(
        *m_storageFullAlert, title,
        m_strings.string(QStringLiteral("gestures.storage.full.message"), QStringLiteral("Gestures")).arg(message));
    m_storageFullAlert->setObjectName(QStringLiteral("gestures-editor-storage-full-alert"));
    m_storageFullAlert->addButton(m_strings.string(QStringLiteral("shared.common.button.ok"), QStringLiteral("Shared")),
                                  QMessageBox::AcceptRole);
    m_storageFullAlert->setAttribute(Qt::WA_DeleteOnClose);
    m_storageFullAlert->open();
}

} // namespace sorvel::features

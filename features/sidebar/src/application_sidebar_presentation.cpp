/*
 * Shows the view model's open questions and its alert as message boxes that do not block the
 * caller. The state in the view model decides: when it changes, the matching method closes the box
 * on screen and opens a new one only if there is still something to show. When the user ends a
 * box, its handler gives the answer to the view model, whose change of state may call the same
 * method again. Each handler therefore forgets its box before it touches the view model.
 */
#include "features/sidebar/application_sidebar_view.h"

#include "features/services/plain_message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace sorvel::features {

namespace {
// Takes a box down without counting it as an answer. Closing emits finished, so the receiver is
// disconnected first; otherwise its handler would report a dismissal to the view model. Deletion
// waits for the event loop, as the box may still be handling an event. A null box is left alone.
void closeBox(QPointer<QMessageBox> &box, QObject *receiver) {
    if (box) {
        box->disconnect(receiver);
        box->close();
        box->deleteLater();
        box.clear();
    }
}
} // namespace

void ApplicationSidebarView::showDeleteConfirmation() {
    closeBox(m_deleteBox, this);
    // The signal also comes when the question is withdrawn; then closing the old box was all there
    // was to do.
    if (!m_model->deleteConfirmation()) {
        return;
    }
    m_deleteBox = new QMessageBox(QMessageBox::Warning, QString(), m_model->deleteConfirmationTitle(),
                                  QMessageBox::NoButton, this);
    m_deleteBox->setObjectName(QStringLiteral("sidebar-delete-confirmation"));
    // The title names the application as its desktop entry does; shown as it is, never as markup.
    m_deleteBox->setTextFormat(Qt::PlainText);
    // The button says what the question asks: the application leaves the sidebar, its gestures stay stored.
    auto *remove = m_deleteBox->addButton(m_model->text(QStringLiteral("shared.sidebar.confirm.delete.app.button")),
                                          QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("sidebar-delete-confirmation-delete"));
    auto *cancel =
        m_deleteBox->addButton(m_model->text(QStringLiteral("shared.common.button.cancel")), QMessageBox::RejectRole);
    // Both Return and Escape lead to Cancel, so deleting takes a deliberate choice of the other
    // button.
    m_deleteBox->setDefaultButton(cancel);
    m_deleteBox->setEscapeButton(cancel);
    m_deleteBox->setWindowModality(Qt::WindowModal);
    // The handler needs its own pointer to this box, because the member is cleared before the box
    // is deleted.
    QPointer<QMessageBox> box = m_deleteBox;
    connect(m_deleteBox, &QMessageBox::finished, this, [this, box, remove] {
        // Only a click on the delete button confirms; any other way of closing the box counts as a
        // dismissal.
        const bool confirmed = box && box->clickedButton() == remove;
        // Clearing the state closes this box through the signal; forget it first so it is not closed twice.
        m_deleteBox.clear();
        if (box) {
            box->deleteLater();
        }
        if (confirmed) {
            m_model->confirmDelete();
        } else {
            m_model->dismissDeleteConfirmation();
        }
    });
    m_deleteBox->open();
}

// Works like the delete confirmation, with a flag in the view model as its state.
void ApplicationSidebarView::showResetConfirmation() {
    closeBox(m_resetBox, this);
    if (!m_model->showingGlobalResetConfirmation()) {
        return;
    }
    m_resetBox = new QMessageBox(QMessageBox::Warning, QString(),
                                 m_model->text(QStringLiteral("shared.sidebar.reset.confirm.message")),
                                 QMessageBox::NoButton, this);
    m_resetBox->setObjectName(QStringLiteral("sidebar-reset-confirmation"));
    auto *reset = m_resetBox->addButton(m_model->text(QStringLiteral("shared.sidebar.reset.button")),
                                        QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("sidebar-reset-confirmation-reset"));
    auto *cancel =
        m_resetBox->addButton(m_model->text(QStringLiteral("shared.common.button.cancel")), QMessageBox::RejectRole);
    m_resetBox->setDefaultButton(cancel);
    m_resetBox->setEscapeButton(cancel);
    m_resetBox->setWindowModality(Qt::WindowModal);
    QPointer<QMessageBox> box = m_resetBox;
    connect(m_resetBox, &QMessageBox::finished, this, [this, box, reset] {
        const bool confirmed = box && box->clickedButton() == reset;
        m_resetBox.clear();
        if (box) {
            box->deleteLater();
        }
        if (confirmed) {
            m_model->resetGlobalDefaults();
        } else {
            m_model->dismissGlobalResetConfirmation();
        }
    });
    m_resetBox->open();
}

void ApplicationSidebarView::showAlert() {
    closeBox(m_alertBox, this);
    const auto &alert = m_model->importExportAlert();
    if (!alert) {
        return;
    }
    m_alertBox = makeImportExportAlertBox(*alert, m_model->text(QStringLiteral("shared.common.button.ok")), this);
    m_alertBox->setObjectName(QStringLiteral("sidebar-import-export-alert"));
    // Copied because the handler runs later, when the view model may hold another alert or none.
    const QUuid shown = alert->id;
    QPointer<QMessageBox> box = m_alertBox;
    connect(m_alertBox, &QMessageBox::finished, this, [this, box, shown] {
        m_alertBox.clear();
        if (box) {
            box->deleteLater();
        }
        // Clears only the alert this box showed. If a second alert has taken its place in the view
        // model, the identifiers differ and the second one stays.
        if (m_model->importExportAlert() && m_model->importExportAlert()->id == shown) {
            m_model->setImportExportAlert(std::nullopt);
        }
    });
    m_alertBox->open();
}

} // namespace sorvel::features

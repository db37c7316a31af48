/*
 * Builds the dialog that confirms a pending import. Accepting applies the model's preview
 * synchronously, turns any issues into the model's alert and then closes; cancelling only closes.
 * The dialog does not clear the preview itself, so whoever shows it must do that on its finished
 * signal.
 */
#include "import_confirmation_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel::shell {

QDialog *makeImportConfirmationDialog(ContentViewModel &model, const StringLookup &strings, QWidget *parent) {
    const auto text = [&strings](const char *key) {
        return strings.string(QString::fromLatin1(key), QStringLiteral("Shared"));
    };
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("import-confirmation-sheet"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(text("shared.import.confirm.title"));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(text("shared.import.confirm.message"), dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    QPushButton *import = buttons->addButton(text("shared.import.confirm.button"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("import-confirmation-apply"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The model and the strings are captured by reference and must outlive the dialog. The preview
    // is read on accepting, not when the dialog is built, so the current one is applied.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [&model, &strings, dialog] {
        const auto preview = model.importPreview();
        const auto service = model.dependencies().importExportService;
        if (preview && service) {
            model.setApplyingImport(true);
            const auto report = service->applyPreview(*preview);
            model.setApplyingImport(false);
            // No summary means there is nothing to report, and no alert is set.
            if (const auto summary = service->issueSummary(report)) {
                model.setImportExportAlert(features::ImportExportAlertMessage::importError(strings, *summary));
            }
        }
        // Reached even when there was no preview or service, so the button closes the dialog in
        // every case.
        dialog->accept();
    });
    return dialog;
}

} // namespace sorvel::shell

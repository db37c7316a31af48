#include "features/gesture-list/gesture_import_confirmation_presenter.h"

#include "features/gesture-list/gesture_import_confirmation_sheet.h"

namespace sorvel::features {

void GestureImportConfirmationPresenter::present(QWidget *parent, const GestureImportPreview &preview,
                                                 Finished finished) {
    // One sheet per window: a second import replaces a sheet still awaiting its answer. One whose import is being
    // applied stays, and the newer preview is dropped rather than shown over it.
    if (parent) {
        for (auto *open : parent->findChildren<GestureImportConfirmationSheet *>(Qt::FindDirectChildrenOnly)) {
            if (!open->isVisible()) {
                continue;
            }
            open->reject();
            if (open->isVisible()) {
                if (finished) {
                    finished(std::nullopt);
                }
                return;
            }
        }
    }
    // The state lives in a holder of its own rather than in the sheet: an import still being applied when the sheet
    // goes keeps writing to it, and the report below must come after that write.
    auto *state = new ImportConfirmationState(parent);
    state->setImportPreview(preview);
    auto *sheet = new GestureImportConfirmationSheet(state->bindings(), m_services, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto report = [state, finished = std::move(finished)] {
        const auto alert = state->importExportAlert();
        state->disconnect();
        state->deleteLater();
        if (finished) {
            finished(alert);
        }
    };
    // The sheet closes once its state is final, except when it was closed while an import was being applied: that
    // import still completes and its alert is the outcome to report.
    QObject::connect(sheet, &QDialog::finished, state, [state, report] {
        if (state->isApplyingImport()) {
            QObject::connect(state, &ImportConfirmationState::importExportAlertChanged, state, report);
            return;
        }
        report();
    });
    sheet->open();
}

} // namespace sorvel::features

/*
 * Builds the import sheet on the main window's view model. The sheet gets a getter and a setter
 * for the preview, the applying flag and the alert, so the model stays their one home and must
 * outlive the sheet.
 */
#include "shell/main_window_import_sheet.h"

#include "features/gesture-list/gesture_import_confirmation_sheet.h"

namespace sorvel::shell {

QDialog *makeMainWindowImportSheet(ContentViewModel &model, features::ImportConfirmationServices services,
                                   QWidget *parent) {
    auto *sheet = new features::GestureImportConfirmationSheet(
        {{[&model] { return model.importPreview(); },
          [&model](std::optional<GestureImportPreview> preview) { model.setImportPreview(std::move(preview)); }},
         {[&model] { return model.isApplyingImport(); },
          [&model](bool applying) { model.setApplyingImport(applying); }},
         {[&model] { return model.importExportAlert(); },
          [&model](std::optional<features::ImportExportAlertMessage> alert) {
              model.setImportExportAlert(std::move(alert));
          }}},
        std::move(services), parent);
    // With the sheet as the connection's context, no refresh reaches it once it is destroyed.
    QObject::connect(&model, &ContentViewModel::importPreviewChanged, sheet, [sheet] { sheet->refresh(); });
    return sheet;
}

} // namespace sorvel::shell

#pragma once

#include "shell/content_view_model.h"

#include "features/gesture-list/gesture_import_confirmation_model.h"

#include <QDialog>

namespace sorvel::shell {

// The import confirmation sheet over the main window's own state. A second import may replace the pending preview
// while the sheet is open; the sheet then shows the new preview, so that Import applies what the user is looking
// at and nothing else.
QDialog *makeMainWindowImportSheet(ContentViewModel &model, features::ImportConfirmationServices services,
                                   QWidget *parent);

} // namespace sorvel::shell

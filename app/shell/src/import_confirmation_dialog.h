#pragma once

#include "shell/content_view_model.h"

#include "sorvel/core/string_lookup.h"

class QDialog;
class QWidget;

namespace sorvel::shell {

// A plain confirmation of a pending import, shown until the gesture list's own confirmation sheet is available:
// confirming applies the preview through the window's service and reports issues as the window's alert.
QDialog *makeImportConfirmationDialog(ContentViewModel &model, const StringLookup &strings, QWidget *parent);

} // namespace sorvel::shell

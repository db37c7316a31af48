#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace sorvel::features {

// Gives a message box its main and informative texts so that neither is read as markup. QMessageBox applies its
// text format to the main text only; the informative label would render rich text and follow links, and the texts
// of the screens' alerts carry names, paths and error descriptions that must be shown as they are.
void setPlainMessageBoxTexts(QMessageBox &box, const QString &text, const QString &informativeText);

struct ImportExportAlertMessage;

// The window-modal box that shows an import or export outcome: a warning sign for a failure, information
// otherwise, the title above the message, both as plain text, and one accepting button titled `okTitle`. The caller
// names it, decides what closing it does, and opens it.
QMessageBox *makeImportExportAlertBox(const ImportExportAlertMessage &alert, const QString &okTitle, QWidget *parent);

} // namespace sorvel::features

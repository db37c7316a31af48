#pragma once

#include <QString>

class QMessageBox;

namespace sorvel::features {

// Gives a message box its main and informative texts so that neither is read as markup. QMessageBox applies its
// text format to the main text only; the informative label would render rich text and follow links, and the texts
// of the screens' alerts carry names, paths and error descriptions that must be shown as they are.
void setPlainMessageBoxTexts(QMessageBox &box, const QString &text, const QString &informativeText);

} // namespace sorvel::features

#pragma once

#include <QString>

class QLabel;

namespace sorvel::ui {

// Texts from outside the program (names from desktop entries and imports, window titles, the clipboard) are shown
// exactly as they are. Qt guesses whether a tool tip or a label holds rich text: a name such as "<img src=...>"
// would be rendered, and the picture it names opened on the GUI thread, however slow or blocking that file is.
// A menu entry reads '&' as the mark of its shortcut letter.

// A tool tip that shows `text` as it is: escaped and marked as rich text explicitly, so nothing is guessed. Empty
// for an empty text, which hides the tool tip.
QString plainTextToolTip(const QString &text);

// A menu entry's title that shows `text` as it is: every '&' doubled.
QString plainMenuText(const QString &text);

// Shows `text` in the label as plain text.
void setPlainLabelText(QLabel &label, const QString &text);

} // namespace sorvel::ui

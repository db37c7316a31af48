#pragma once

#include <QString>

class QLabel;

namespace sorvel::features {

// Shows the text in the label cut with an ellipsis at the label's current width, again whenever the label is
// resized, with the whole text as its tool tip while it is cut. The label gives up its claim to the text's width so
// that a long name (an application's, taken from its desktop entry) cannot push the controls beside it away. Calling
// it again on the same label replaces the text.
void setElidedText(QLabel &label, const QString &text);

} // namespace sorvel::features

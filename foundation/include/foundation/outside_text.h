#pragma once

#include <QString>
#include <QStringView>

namespace foundation {

// True for a character that shows nothing itself but changes how the text around it is laid out or read: C0 and C1
// controls (line breaks, escapes, bells), bidirectional embeddings, overrides and isolates (U+202A–U+202E,
// U+2066–U+2069), the line and paragraph separators (U+2028, U+2029) and the zero-width characters and marks
// (U+200B–U+200F, U+2060, U+FEFF).
bool isHiddenLayoutCharacter(QChar character);

// A name from outside the program (an imported or pasted document, a desktop entry, a window's class, a file name)
// without its hidden layout characters, so that it shows as the one line it looks like: a right-to-left override
// cannot turn "Files.sorvel" into a name that reads backwards and swallows the quote after it, and a line separator
// cannot split a sidebar row. Letters of every script, marks and emoji stay as they are. Every place that shows,
// stores from an import or offers as a file name such a text passes it through here.
QString cleanedOutsideText(QStringView text);

} // namespace foundation

#pragma once

#include <QString>
#include <QStringView>

namespace foundation {

// True for a character that shows nothing itself but changes how the text around it is laid out or read: C0 and C1
// controls (line breaks, escapes, bells), bidirectional embeddings, overrides and isolates (U+202A–U+202E,
// U+2066–U+2069), the line and paragraph separators (U+2028, U+2029), the zero-width space (U+200B), the word joiner
// (U+2060) and the byte-order mark (U+FEFF). The joiners and marks U+200C–U+200F are not among them: they choose
// the shape of letters (a Persian word's parts, a Malayalam chillu, a Devanagari half-form, an emoji sequence) and
// where a neutral character sits, and cannot turn text round.
bool isHiddenLayoutCharacter(QChar character);

// A name from outside the program (an imported or pasted document, a desktop entry, a window's class, a file name)
// without its hidden layout characters, so that it shows as the one line it looks like: a right-to-left override
// cannot turn "Files.sorvel" into a name that reads backwards and swallows the quote after it, and a line separator
// cannot split a sidebar row. A dropped line break, tab, separator or other control between two words leaves one
// space in its place, so that the words stay apart; none is left at either end or beside a space. Letters of every
// script, marks, the zero-width joiner and non-joiner, the direction marks and emoji stay as they are. Every place
// that shows, stores from an import or offers as a file name such a text passes it through here.
QString cleanedOutsideText(QStringView text);

} // namespace foundation

#pragma once

#include <QString>

namespace foundation {

// `text` when it has at most `longest` UTF-16 units; otherwise its beginning followed by an ellipsis (U+2026), at
// most `longest` units in all, cut where one character the reader sees ends and the next begins: never between the
// halves of a surrogate pair, a letter and its marks, or the parts of an emoji sequence joined by U+200D. Where the
// first such character alone is too long, the cut falls between code points.
QString shortenedText(const QString &text, qsizetype longest);

} // namespace foundation

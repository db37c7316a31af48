/*
 * Shortens a text that is too long and ends it in an ellipsis, cutting between graphemes where it
 * can.
 */
#include "foundation/shortened_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace foundation {

QString shortenedText(const QString &text, qsizetype longest) {
    if (text.size() <= longest) {
        return text;
    }
    const qsizetype room = std::max<qsizetype>(longest - 1, 0);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(room);
    qsizetype kept = graphemes.isAtBoundary() ? room : graphemes.toPreviousBoundary();
    // When the first grapheme alone is longer than the room, the cut falls inside it, but not
    // between the halves of a surrogate pair.
    if (kept <= 0) {
        kept = room;
        if (kept > 0 && text.at(kept - 1).isHighSurrogate()) {
            --kept;
        }
    }
    return text.left(kept) + QChar(0x2026);
}

} // namespace foundation

/*
 * Runs one table of strings through shortenedText and compares each result exactly, checking that
 * a cut falls back to the start of an emoji or combined letter rather than splitting it.
 */
#include "foundation/shortened_text.h"

#include <gtest/gtest.h>

using foundation::shortenedText;

namespace {

// Reads up to the terminating null, so a U+0000 inside the value would end the string there.
QString text(const char16_t *value) {
    return QString::fromUtf16(value);
}

} // namespace

TEST(ShortenedText, CutsBetweenTheCharactersTheReaderSees) {
    const QString technologist = text(u"\U0001F468\u200D\U0001F4BB"); // five UTF-16 units
    const QString flag = text(u"\U0001F3F3\uFE0F\u200D\U0001F308");   // six
    struct Case {
        const char *name;
        QString given;
        // Counted in UTF-16 units, the ellipsis included: "abcdef" at 4 keeps three letters and
        // "…".
        qsizetype longest;
        QString shortened;
    };
    // The last row is the exception: its first emoji alone needs five units, so at 4 it is cut
    // inside, keeping the surrogate pair and the joiner (2 + 1) before the ellipsis.
    const Case cases[] = {
        {"fits", QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {"plain letters", QStringLiteral("abcdef"), 4, QStringLiteral("abc…")},
        {"cut after the first half of a surrogate pair", QStringLiteral("ab📁cd"), 4, QStringLiteral("ab…")},
        {"cut inside a joined emoji", QStringLiteral("ab") + technologist + QStringLiteral("cd"), 5,
         QStringLiteral("ab…")},
        {"cut right after the joiner", QStringLiteral("ab") + technologist + QStringLiteral("cd"), 6,
         QStringLiteral("ab…")},
        {"joined emoji kept whole when it fits", QStringLiteral("ab") + technologist + QStringLiteral("cd"), 8,
         QStringLiteral("ab") + technologist + QStringLiteral("…")},
        {"flag with a variation selector", QStringLiteral("a") + flag + QStringLiteral("b"), 6, QStringLiteral("a…")},
        {"letter and its combining mark", text(u"abe\u0301cd"), 4, QStringLiteral("ab…")},
        {"Malayalam chillu", text(u"ab\u0D28\u0D4D\u200Dcd"), 5, QStringLiteral("ab…")},
        {"one character longer than the room", technologist + technologist, 4, text(u"\U0001F468\u200D…")},
    };
    for (const auto &c : cases) {
        // A mismatch does not end the loop, so the name tells which rows failed.
        EXPECT_EQ(shortenedText(c.given, c.longest), c.shortened) << c.name;
    }
}

#include "foundation/outside_text.h"

#include <gtest/gtest.h>

using foundation::cleanedOutsideText;

namespace {

QString text(const char16_t *value) {
    return QString::fromUtf16(value);
}

struct Case {
    const char *name;
    const char16_t *given;
    const char16_t *cleaned;
};

} // namespace

TEST(OutsideText, KeepsRealNamesOfEveryScriptAsWritten) {
    // The joiners and marks in these names are part of how they are spelled and shown; each comes back unchanged.
    const char16_t *names[] = {
        u"مدیر پرونده\u200Cهای تونار",              // Persian: the non-joiner keeps "های" apart from "پرونده"
        u"\u0C2A\u0C4D\u200C\u0C30\u0C3F\u0C02\u0C1F\u0C30\u0C4D", // Telugu: a non-joiner stops the conjunct
        u"\u0C38\u0C4D\u200D\u0C1F\u0C4B\u0C30\u0C4D",              // Telugu: a joiner asks for the half form
        u"ഫയല്\u200D മാനേജര്\u200D",                 // Malayalam: chillu letters written with a joiner
        u"क\u094D\u200Dष फ़ाइलें",                    // Devanagari: a half-form ka
        u"\U0001F468\u200D\U0001F4BB Terminal",       // man technologist
        u"\U0001F3F3\uFE0F\u200D\U0001F308 Flags",    // rainbow flag
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467", // family
        u"עורך \u200EPDF\u200E 2",                    // Hebrew with a left-to-right mark placing the Latin part
        u"محرر \u200F(نص)\u200F",                     // Arabic with right-to-left marks around the brackets
        u"Écran 画面 Files 📁 ❤\uFE0F e\u0301\u00A0x", // Latin, CJK, emoji, variation selector, combining mark
    };
    for (const char16_t *name : names) {
        EXPECT_EQ(cleanedOutsideText(text(name)), text(name)) << text(name).toStdString();
    }
}

TEST(OutsideText, DropsWhatChangesTheLayoutAndKeepsWordsApart) {
    const Case cases[] = {
        {"line break between words", u"Two\nLines App", u"Two Lines App"},
        {"CR LF and tabs become one space", u"Two\r\n\tLines", u"Two Lines"},
        {"line and paragraph separators", u"Two\u2028Lines\u2029App", u"Two Lines App"},
        {"escape and bell", u"Fi\x1b[31mles\a", u"Fi [31mles"},
        {"delete and C1 controls",
         u"A\x7f\x85\x9f"
         u"B",
         u"A B"},
        {"no space at either end", u"\n\tName\r\n", u"Name"},
        {"no space beside a space", u"Two \nLines\t App", u"Two Lines App"},
        {"right-to-left override turning the extension round", u"Files\u202Elevros.", u"Fileslevros."},
        {"every embedding and override", u"\u202A1\u202B2\u202C3\u202D4\u202E5", u"12345"},
        {"every isolate", u"\u20661\u20672\u20683\u20694", u"1234"},
        {"override next to a line break still leaves one space", u"a\u202E\n\u2066b", u"a b"},
        {"zero-width space, word joiner and byte-order mark", u"\uFEFFWord\u2060Joi\u200Bner", u"WordJoiner"},
        {"characters next to the dropped ranges", u"\u200A\u2027\u202F\u2065\u206A", u"\u200A\u2027\u202F\u2065\u206A"},
        {"nothing left", u"\u202E\u200B\n\uFEFF", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cleanedOutsideText(text(c.given)), text(c.cleaned)) << c.name;
    }
    EXPECT_EQ(cleanedOutsideText(QString()), QString());
}

TEST(OutsideText, VeryLongInputIsCleanedWhole) {
    QString given;
    QString expected;
    for (int i = 0; i < 50'000; ++i) {
        given += QStringLiteral("\u202Eab\u200C\n");
        expected += QStringLiteral("ab\u200C ");
    }
    expected.chop(1);
    EXPECT_EQ(cleanedOutsideText(given), expected);
}

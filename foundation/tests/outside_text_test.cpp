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

TEST(OutsideText, DropsWhatChangesTheLayoutAndKeepsWhatIsPartOfTheName) {
    const Case cases[] = {
        {"line break, tab, escape and bell", u"Fi\nles\t\x1b[31m\a", u"Files[31m"},
        {"delete and C1 controls",
         u"A\x7f\x85\x9f"
         u"B",
         u"AB"},
        {"right-to-left override turning the extension round", u"Files\u202Elevros.", u"Fileslevros."},
        {"every embedding and override", u"\u202A1\u202B2\u202C3\u202D4\u202E5", u"12345"},
        {"every isolate", u"\u20661\u20672\u20683\u20694", u"1234"},
        {"line and paragraph separators", u"Two\u2028Lines\u2029", u"TwoLines"},
        {"zero-width space, joiners and marks", u"a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff", u"abcdef"},
        {"word joiner and byte-order mark", u"\uFEFFWord\u2060Joiner", u"WordJoiner"},
        {"letters of other scripts", u"Écran 画面 شاشة עברית", u"Écran 画面 شاشة עברית"},
        {"emoji outside the basic plane and a variation selector", u"Files 📁 ❤\uFE0F", u"Files 📁 ❤\uFE0F"},
        {"combining marks and the no-break space", u"e\u0301\u00A0x", u"e\u0301\u00A0x"},
        {"characters next to the dropped ranges", u"\u200A\u2027\u202F\u2065\u206A", u"\u200A\u2027\u202F\u2065\u206A"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cleanedOutsideText(text(c.given)), text(c.cleaned)) << c.name;
    }
}

TEST(OutsideText, NothingLeftIsTheEmptyText) {
    EXPECT_EQ(cleanedOutsideText(text(u"\u202E\u200B\n")), QString());
    EXPECT_EQ(cleanedOutsideText(QString()), QString());
}

/*
 * Checks the plain functions behind a gesture row: the name it shows, the symbols of its strip and
 * the colour it is drawn in. They take the row data, strings or settings as arguments, so no
 * widget is needed.
 */
#include "features/gesture-list/gestures_list_row.h"

#include "features/gesture-list/testing/map_string_lookup.h"
#include "sorvel/core/defaults_keys.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;
using pellum::GestureDirection;

TEST(GesturesListRowTest, BlankNamesShowTheUntitledTextOthersAsStored) {
    MapStringLookup strings{{QStringLiteral("gestures.list.untitled.gesture"), QStringLiteral("Untitled")}};
    // Line breaks and tabs count as blank too. A name with a visible character keeps its outer
    // spaces, as the second check shows.
    auto gesture = GestureInfo::make(QStringLiteral(" \n\t"), {}, {}, GestureScope::global());
    EXPECT_EQ(gestureRowDisplayName(gesture, strings), QStringLiteral("Untitled"));
    gesture.name = QStringLiteral("  Back ");
    EXPECT_EQ(gestureRowDisplayName(gesture, strings), QStringLiteral("  Back "));
}

TEST(GesturesListRowTest, StripShowsModifiersAPlusAndOneArrowPerDirection) {
    GesturesListRowData row{GestureInfo::make(QStringLiteral("G"),
                                              {GestureDirection::up, GestureDirection::downLeft, GestureDirection::up},
                                              {}, GestureScope::global()),
                            false,
                            {QStringLiteral("command"), QStringLiteral("shift")},
                            false};
    EXPECT_EQ(gestureRowStripSymbols(row),
              (QStringList{QStringLiteral("command"), QStringLiteral("shift"), QStringLiteral("plus"),
                           QStringLiteral("arrow.up"), QStringLiteral("arrow.down.left"), QStringLiteral("arrow.up")}));
    // The plus only separates modifiers from arrows, so without modifiers the strip starts at the
    // first arrow.
    row.modifierIcons.clear();
    EXPECT_EQ(gestureRowStripSymbols(row).first(), QStringLiteral("arrow.up"));
    row.modifierIcons = {QStringLiteral("command")};
    // Without a pattern nothing is shown, not even the modifiers.
    row.gesture.pattern.clear();
    EXPECT_TRUE(gestureRowStripSymbols(row).isEmpty());
}

TEST(GesturesListRowTest, UnreadableStoredColourFallsBackToTheAccent) {
    InMemoryUserDefaults defaults;
    const QColor accent(Qt::magenta);
    // With nothing stored the setting's own default applies, not the accent.
    EXPECT_EQ(gestureRowColor(defaults, accent), QColor(QStringLiteral("#007AFF")));
    defaults.set(DefaultsKeys::Appearance::gestureColor, QByteArrayLiteral("#80FF0000"));
    // The text is read as alpha, red, green, blue: 80 in hexadecimal is an alpha of 128.
    EXPECT_EQ(gestureRowColor(defaults, accent), QColor::fromRgb(255, 0, 0, 128));
    // An empty value counts as unreadable, unlike one never stored.
    for (const auto &bad : {QByteArray(), QByteArrayLiteral("not a colour"), QByteArray("\x04\x0bstreamtyped", 13)}) {
        defaults.set(DefaultsKeys::Appearance::gestureColor, bad);
        EXPECT_EQ(gestureRowColor(defaults, accent), accent);
    }
}

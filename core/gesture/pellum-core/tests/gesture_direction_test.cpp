/*
 * Checks the texts, arrows, axis predicates, vectors, hashes and JSON forms of directions, and the
 * JSON, equality and hashing of points and vectors. A table runs the same assertions for each of
 * the eight directions, and single tests cover order, rejected input and floating-point details.
 * Several checks pin values that must stay stable, such as the raw strings and the last bit of the
 * diagonal unit vectors.
 */
#include "pellum/gesture_decoding_error.h"
#include "pellum/gesture_direction.h"
#include "pellum/gesture_point.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace pellum;

namespace {

struct DirectionRow {
    GestureDirection direction;
    const char *raw;
    char16_t arrow;
    bool cardinal;
    bool horizontal;
    bool vertical;
};

void PrintTo(const DirectionRow &row, std::ostream *out) {
    *out << row.raw;
}

class GestureDirectionTable : public testing::TestWithParam<DirectionRow> {};

TEST_P(GestureDirectionTable, MembersMatchTheTable) {
    const auto row = GetParam();
    EXPECT_EQ(rawValue(row.direction), QString::fromLatin1(row.raw));
    // Compares an optional with a plain direction, so an empty result fails here as well.
    EXPECT_EQ(gestureDirectionFromRawValue(QString::fromLatin1(row.raw)), row.direction);
    EXPECT_EQ(symbol(row.direction), QString(QChar(row.arrow)));
    EXPECT_EQ(symbol(row.direction).toUtf8().size(), 3); // one arrow, three UTF-8 bytes
    EXPECT_EQ(isCardinal(row.direction), row.cardinal);
    EXPECT_EQ(isHorizontal(row.direction), row.horizontal);
    EXPECT_EQ(isVertical(row.direction), row.vertical);
    EXPECT_EQ(gestureDirectionFromJson(toJson(row.direction)), row.direction);
    // Ties the hash to the raw text: hashing the position of the direction instead would fail this
    // line.
    EXPECT_EQ(qHash(row.direction, 7), qHash(QString::fromLatin1(row.raw), 7));
}

// A direction is cardinal exactly when it is horizontal or vertical, so all three flags are false
// for the four diagonals.
INSTANTIATE_TEST_SUITE_P(
    AllCases, GestureDirectionTable,
    testing::Values(DirectionRow{GestureDirection::up, "up", u'\u2191', true, false, true},
                    DirectionRow{GestureDirection::down, "down", u'\u2193', true, false, true},
                    DirectionRow{GestureDirection::left, "left", u'\u2190', true, true, false},
                    DirectionRow{GestureDirection::right, "right", u'\u2192', true, true, false},
                    DirectionRow{GestureDirection::upLeft, "upLeft", u'\u2196', false, false, false},
                    DirectionRow{GestureDirection::upRight, "upRight", u'\u2197', false, false, false},
                    DirectionRow{GestureDirection::downLeft, "downLeft", u'\u2199', false, false, false},
                    DirectionRow{GestureDirection::downRight, "downRight", u'\u2198', false, false, false}));

TEST(GestureDirection, DeclarationOrderIsTheModelOrder) {
    const char *expected[] = {"up", "down", "left", "right", "upLeft", "upRight", "downLeft", "downRight"};
    for (int position = 0; position < 8; ++position) {
        EXPECT_EQ(rawValue(allGestureDirections[position]), QString::fromLatin1(expected[position]));
        // The string table is addressed through index(), so the position in the list and the index
        // have to agree for each direction.
        EXPECT_EQ(index(allGestureDirections[position]), position);
    }
}

TEST(GestureDirection, RawValuesAreCaseSensitiveAndExact) {
    // Near misses in letter case and a trailing space are included to show that nothing is trimmed
    // or folded: upleft differs from a valid text by one capital only.
    for (const auto *text : {"Up", "", "UP", "up ", "north", "upleft"}) {
        EXPECT_FALSE(gestureDirectionFromRawValue(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(GestureDirection, UnitVectorsUseOneOverRootTwoBitForBit) {
    const auto vector = unitVector(GestureDirection::upRight);
    // Compares bit patterns because the two candidate constants differ only in the last bit, which
    // a tolerant comparison would let pass.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(vector.dx), std::bit_cast<std::uint64_t>(0.7071067811865475));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(vector.dy), std::bit_cast<std::uint64_t>(-0.7071067811865475));
    // This is the neighbouring double, which sqrt(0.5) gives; it must not appear here.
    EXPECT_NE(vector.dx, 0.7071067811865476);
    EXPECT_EQ(unitVector(GestureDirection::up), (GestureVector{0, -1}));
    EXPECT_EQ(unitVector(GestureDirection::left), (GestureVector{-1, 0}));
    EXPECT_EQ(unitVector(GestureDirection::downLeft), (GestureVector{-0.7071067811865475, 0.7071067811865475}));
}

TEST(GestureDirection, DecodingRejectsUnknownTextsAndOtherTypes) {
    // Written as try and catch because the error kind has to be inspected. Without FAIL the test
    // would also pass if nothing were thrown.
    try {
        gestureDirectionFromJson(QJsonValue(QStringLiteral("north")));
        FAIL() << "decoded an unknown direction";
    } catch (const GestureDecodingError &error) {
        EXPECT_EQ(error.kind(), GestureDecodingError::Kind::dataCorrupted);
    }
    // The number 3 would be a valid position in the list of directions, but only strings are
    // accepted.
    EXPECT_THROW(gestureDirectionFromJson(QJsonValue(3)), GestureDecodingError);
    // One bad element rejects the whole pattern, even after a valid one; Down fails on its capital
    // letter.
    EXPECT_THROW(patternFromJson(QJsonArray{QStringLiteral("up"), QStringLiteral("Down")}), GestureDecodingError);
    // A lone string is not taken as a pattern of one direction.
    EXPECT_THROW(patternFromJson(QJsonValue(QStringLiteral("up"))), GestureDecodingError);
}

TEST(GestureDirection, PatternsRoundTripAsArraysOfRawStrings) {
    const QList<GestureDirection> pattern{GestureDirection::right, GestureDirection::downLeft, GestureDirection::up};
    const auto json = patternToJson(pattern);
    EXPECT_EQ(json, (QJsonArray{QStringLiteral("right"), QStringLiteral("downLeft"), QStringLiteral("up")}));
    EXPECT_EQ(patternFromJson(json), pattern);
    // An empty array is valid input and not a decoding error.
    EXPECT_TRUE(patternFromJson(QJsonArray{}).isEmpty());
}

TEST(GesturePoint, JsonHasExactlyTheTwoKeysAndBothAreRequired) {
    const auto json = toJson(GesturePoint{1, 2});
    // QJsonObject returns its keys sorted, so the expected list is in alphabetical order whatever
    // the order of insertion.
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(gesturePointFromJson(json), (GesturePoint{1, 2}));
    EXPECT_EQ(
        gesturePointFromJson(QJsonObject{{QStringLiteral("x"), 3}, {QStringLiteral("y"), 4}, {QStringLiteral("z"), 5}}),
        (GesturePoint{3, 4}));
    EXPECT_THROW(gesturePointFromJson(QJsonObject{{QStringLiteral("x"), 1}}), GestureDecodingError);
    // The text 2 is not converted to a number, so a value of the wrong type fails although its key
    // is present.
    EXPECT_THROW(
        gesturePointFromJson(QJsonObject{{QStringLiteral("x"), 1}, {QStringLiteral("y"), QStringLiteral("2")}}),
        GestureDecodingError);
    EXPECT_THROW(gesturePointFromJson(QJsonValue(1)), GestureDecodingError);

    EXPECT_EQ(toJson(GestureVector{1, 2}).keys(), (QStringList{QStringLiteral("dx"), QStringLiteral("dy")}));
    EXPECT_EQ(gestureVectorFromJson(toJson(GestureVector{-1, 0.5})), (GestureVector{-1, 0.5}));
    EXPECT_THROW(gestureVectorFromJson(QJsonObject{{QStringLiteral("dx"), 1}}), GestureDecodingError);
}

TEST(GesturePoint, EqualityAndHashingFollowDoubles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself, and the defaulted comparison passes that on to the whole point.
    EXPECT_NE((GesturePoint{nan, 0}), (GesturePoint{nan, 0}));
    EXPECT_EQ((GesturePoint{-0.0, 0.0}), (GesturePoint{0.0, -0.0}));
    // These are the points found equal just above, so their hashes must match too, or hashed
    // containers would treat them as different keys.
    EXPECT_EQ(qHash(GesturePoint{-0.0, 0.0}, 3), qHash(GesturePoint{0.0, -0.0}, 3));
    EXPECT_EQ(qHash(GestureVector{-0.0, 1}, 3), qHash(GestureVector{0.0, 1}, 3));
    EXPECT_NE((GesturePoint{1, 2}), (GesturePoint{2, 1}));
    EXPECT_EQ(GesturePoint::zero, (GesturePoint{0, 0}));
}

} // namespace

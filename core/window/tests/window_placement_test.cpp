/*
 * Pins down the JSON form of a placement and the equality and hash that go with it. Text passes
 * through parsed and decoded to become a placement, and toJson with compact turns a placement into
 * bytes that can be compared exactly. Bad input goes through decodingError, which hands the caught
 * error back so that its kind, path and description can be checked.
 */
#include "tavlo/window_placement.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

QJsonValue parsed(const char *text) {
    return json::parse(QByteArray(text));
}

WindowPlacement decoded(const char *text) {
    return fromJson<WindowPlacement>(parsed(text));
}

// When the text decodes after all, the test is marked as failed and a dummy error is returned, so
// the caller's later checks still have a value to look at.
JsonDecodingError decodingError(const char *text) {
    try {
        decoded(text);
    } catch (const JsonDecodingError &error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << text;
    return JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, {}, {});
}

QByteArray compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(WindowPlacementJson, EveryPlacementRoundTrips) {
    QList<WindowPlacement> placements;
    for (const auto kind : WindowPlacement::allKinds()) {
        // The kinds from grid on are added by hand below with their payloads, so this comparison
        // relies on the enum listing the plain kinds first.
        if (kind < WindowPlacement::Kind::grid) {
            placements.append(WindowPlacement::fixed(kind));
        }
    }
    placements << WindowPlacement::grid(3, 2, 2, 0, 1, 2) << WindowPlacement::custom(Rect(100, 80, 1200, 800))
               << WindowPlacement::centered(0.6, 0.7);
    // 19 plain kinds plus the three with a payload; another plain kind in the enum changes the
    // sum.
    ASSERT_EQ(placements.size(), 22);
    for (const auto &placement : placements) {
        EXPECT_EQ(fromJson<WindowPlacement>(placement.toJson()), placement) << compact(placement.toJson()).constData();
    }
}

TEST(WindowPlacementJson, WritesTheDocumentedForms) {
    EXPECT_EQ(compact(WindowPlacement::leftHalf().toJson()), QByteArray(R"({"leftHalf":{}})"));
    EXPECT_EQ(compact(WindowPlacement::grid(3, 2, 2, 0, 1, 2).toJson()),
              QByteArray(R"({"grid":{"column":2,"columnSpan":1,"columns":3,"row":0,"rowSpan":2,"rows":2}})"));
    EXPECT_EQ(compact(WindowPlacement::custom(Rect(100, 80, 1200, 800)).toJson()),
              QByteArray(R"({"custom":{"_0":[[100,80],[1200,800]]}})"));
    EXPECT_EQ(compact(WindowPlacement::centered(0.6, 0.7).toJson()),
              QByteArray(R"({"centered":{"heightRatio":0.7,"widthRatio":0.6}})"));
}

TEST(WindowPlacementJson, IgnoresKeysThatNameNoCase) {
    EXPECT_EQ(decoded(R"({"maximize": {}, "note": 1})"), WindowPlacement::maximize());
    EXPECT_EQ(decoded(R"({"leftHalf": {"anything": [1, 2]}})"), WindowPlacement::leftHalf());
}

// Covers both ways to miss the count of one: no case key at all, and two of them.
TEST(WindowPlacementJson, NeedsExactlyOneCaseKey) {
    for (const char *text : {"{}", R"({"maximize": {}, "leftHalf": {}})"}) {
        const auto error = decodingError(text);
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::typeMismatch) << text;
        EXPECT_EQ(error.description(), QStringLiteral("Invalid number of keys found, expected one.")) << text;
    }
}

// Decoding neither clamps nor rejects grid numbers. The arguments of grid() run columns, rows,
// column, row, columnSpan, rowSpan, so column -4 and row 9 come third and fourth.
TEST(WindowPlacementJson, KeepsOutOfRangeGridValues) {
    const char *text = R"({"grid": {"column": -4, "columnSpan": 0, "columns": 0, "row": 9, "rowSpan": 0, "rows": 0}})";
    const WindowPlacement placement = decoded(text);
    EXPECT_EQ(placement, WindowPlacement::grid(0, 0, -4, 9, 0, 0));
    EXPECT_EQ(compact(placement.toJson()),
              QByteArray(R"({"grid":{"column":-4,"columnSpan":0,"columns":0,"row":9,"rowSpan":0,"rows":0}})"));
}

TEST(WindowPlacementJson, RejectsIncompletePayloads) {
    const auto missing =
        decodingError(R"({"grid": {"column": 0, "columnSpan": 1, "columns": 2, "row": 0, "rows": 1}})");
    EXPECT_EQ(missing.kind(), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.codingPath(), (QStringList{QStringLiteral("grid"), QStringLiteral("rowSpan")}));
    // No result to compare here: decodingError itself fails the test if a column count of 2.5 is
    // accepted.
    decodingError(R"({"grid": {"column": 0, "columnSpan": 1, "columns": 2.5, "row": 0, "rowSpan": 1, "rows": 1}})");
    // The rectangle is stored under _0, so a descriptive key such as frame leaves the payload
    // incomplete.
    EXPECT_EQ(decodingError(R"({"custom": {"frame": [[0, 0], [800, 600]]}})").kind(),
              JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodingError(R"({"centered": {"widthRatio": "0.5", "heightRatio": 0.5}})").kind(),
              JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(decoded(R"({"custom": {"_0": [[0, 0], [800, 600]]}})"), WindowPlacement::custom(Rect(0, 0, 800, 600)));
}

TEST(WindowPlacementEquality, ComparesCaseAndPayload) {
    EXPECT_NE(WindowPlacement::grid(3, 2, 0, 0, 1, 1), WindowPlacement::grid(3, 2, 0, 0, 1, 2));
    EXPECT_NE(WindowPlacement::leftHalf(), WindowPlacement::rightHalf());
    EXPECT_EQ(WindowPlacement::centered(0.5, 0.5), WindowPlacement::centered(0.5, 0.5));
    EXPECT_EQ(qHash(WindowPlacement::centered(0.5, 0.5)), qHash(WindowPlacement::centered(0.5, 0.5)));
    // -0.0 and 0.0 compare equal, so they must also hash alike, or a QSet could hold both. NaN is
    // unequal to itself, which makes two placements with a NaN ratio unequal too.
    EXPECT_EQ(WindowPlacement::centered(-0.0, 1), WindowPlacement::centered(0.0, 1));
    EXPECT_EQ(qHash(WindowPlacement::centered(-0.0, 1)), qHash(WindowPlacement::centered(0.0, 1)));
    EXPECT_NE(WindowPlacement::centered(std::nan(""), 1), WindowPlacement::centered(std::nan(""), 1));
    // Rectangles compare standardized.
    EXPECT_EQ(WindowPlacement::custom(Rect(10, 10, -10, -10)), WindowPlacement::custom(Rect(0, 0, 10, 10)));
    // Standardizing gives origin 10 - 10 = 0 and size 10 by 10; the hash has to start from the
    // same form as the comparison.
    EXPECT_EQ(qHash(WindowPlacement::custom(Rect(10, 10, -10, -10))),
              qHash(WindowPlacement::custom(Rect(0, 0, 10, 10))));
    QSet<WindowPlacement> set{WindowPlacement::maximize(), WindowPlacement::maximize(), WindowPlacement::topLeft()};
    EXPECT_EQ(set.size(), 2);
}

/*
 * Pins down the JSON that the helpers write and the errors they raise on bad input. Writers are
 * checked by the text or value they produce, readers by the value or the JsonDecodingError they
 * give. The path passed to a reader is where its errors say they happened. The tests share no
 * state, so their order does not matter.
 */
#include "tavlo/json_coding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavlo;

namespace {
QJsonValue parsed(const char *text) {
    return json::parse(QByteArray(text));
}
} // namespace

TEST(JsonCoding, PrettyOutputSortsKeysAtEveryLevel) {
    QJsonObject inner{{QStringLiteral("zeta"), 1}, {QStringLiteral("_0"), 2}, {QStringLiteral("alpha"), 3}};
    QJsonObject outer{{QStringLiteral("b"), inner}, {QStringLiteral("a"), true}};
    const QByteArray text = json::prettySorted(QJsonArray{outer});
    EXPECT_LT(text.indexOf("\"a\""), text.indexOf("\"b\""));
    // An underscore sorts before lower-case letters in ASCII, so "_0" comes ahead of "alpha".
    EXPECT_LT(text.indexOf("\"_0\""), text.indexOf("\"alpha\""));
    EXPECT_LT(text.indexOf("\"alpha\""), text.indexOf("\"zeta\""));
    EXPECT_TRUE(text.contains('\n'));
}

TEST(JsonCoding, WholeNumbersAreWrittenWithoutAFraction) {
    const QByteArray text = json::prettySorted(QJsonArray{json::number(8), json::number(0.7), json::number(-0.0)});
    // Parsing and rewriting compactly drops the pretty layout, so only the numbers are compared;
    // negative zero ends as 0.
    const QByteArray compact = QJsonDocument(QJsonDocument::fromJson(text).array()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(compact, QByteArray("[8,0.7,0]"));
}

TEST(JsonCoding, NonFiniteNumbersCannotBeWritten) {
    EXPECT_THROW(json::number(std::nan("")), JsonEncodingError);
    // One infinite side is enough to refuse the whole rectangle.
    EXPECT_THROW(json::rect(Rect(0, 0, INFINITY, 1)), JsonEncodingError);
}

TEST(JsonCoding, IntegersMustBeWholeAndFitTheirWidth) {
    EXPECT_EQ(json::readInt64(QJsonValue(42), {}), 42);
    try {
        json::readInt64(QJsonValue(2.5), {QStringLiteral("columns")});
        FAIL();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), QStringList{QStringLiteral("columns")});
    }
    // 1 << 31 is 2147483648, one more than a qint32 can hold.
    EXPECT_THROW(json::readInt32(QJsonValue(qint64(1) << 31), {}), JsonDecodingError);
    EXPECT_THROW(json::readUInt32(QJsonValue(-1), {}), JsonDecodingError);
    // The largest quint32, 2^32 - 1, must still be accepted.
    EXPECT_EQ(json::readUInt32(QJsonValue(qint64(4294967295LL)), {}), 4294967295U);
}

TEST(JsonCoding, ErrorKindsFollowWhatWasWrong) {
    auto kindOf = [](auto &&read) {
        try {
            read();
        } catch (const JsonDecodingError &error) {
            return error.kind();
        }
        // Matches no real kind, so a read that wrongly succeeds fails the comparison.
        return JsonDecodingError::Kind(-1);
    };
    using Kind = JsonDecodingError::Kind;
    EXPECT_EQ(kindOf([] { json::readDouble(QJsonValue(QStringLiteral("1")), {}); }), Kind::typeMismatch);
    // A default QJsonValue is null, which counts as a missing value, not a wrong type.
    EXPECT_EQ(kindOf([] { json::readBool(QJsonValue(), {}); }), Kind::valueNotFound);
    EXPECT_EQ(kindOf([] { json::ObjectReader(QJsonObject{}, {}).require(QStringLiteral("x")); }), Kind::keyNotFound);
    EXPECT_EQ(kindOf([] { json::readUuid(QJsonValue(QStringLiteral("nope")), {}); }), Kind::dataCorrupted);
    EXPECT_EQ(kindOf([] { json::parse("{\"a\": "); }), Kind::dataCorrupted);
    EXPECT_EQ(kindOf([] { json::parse(""); }), Kind::dataCorrupted);
    // The inner array holds plain numbers where the reader expects pairs.
    EXPECT_EQ(kindOf([] { json::readRect(parsed("[[1, 2]]").toArray().at(0), {}); }), Kind::typeMismatch);
    // Here the first pair is present but the array ends before the second, so a value is missing.
    EXPECT_EQ(kindOf([] { json::readRect(parsed("[[1, 2]]"), {}); }), Kind::valueNotFound);
}

TEST(JsonCoding, CaseFormCountsOnlyCaseKeys) {
    const QStringList names{QStringLiteral("one"), QStringLiteral("two")};
    const auto found = json::readCase(parsed(R"({"two": {"x": 1}, "other": 5})"), {}, names);
    // The index is the position in names: "two" is second, giving 1, and "other" is ignored.
    EXPECT_EQ(found.index, 1);
    // These hold zero, zero and two case keys; anything but exactly one is an error.
    for (const char *text : {R"({})", R"({"other": {}})", R"({"one": {}, "two": {}})"}) {
        try {
            json::readCase(parsed(text), {QStringLiteral("outer")}, names);
            FAIL() << text;
        } catch (const JsonDecodingError &error) {
            EXPECT_EQ(error.kind(), JsonDecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.description(), QStringLiteral("Invalid number of keys found, expected one."));
            EXPECT_EQ(error.codingPath(), QStringList{QStringLiteral("outer")});
        }
    }
    // The key count is right, but the case's value is not an object.
    EXPECT_THROW(json::readCase(parsed(R"({"one": true})"), {}, names), JsonDecodingError);
}

TEST(JsonCoding, UuidsAreWrittenUpperCaseAndReadInEitherCase) {
    const QUuid uuid = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b"));
    EXPECT_EQ(json::uuidText(uuid), QStringLiteral("6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(json::readUuid(QJsonValue(QStringLiteral("6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b")), {}), uuid);
    // QUuid itself accepts the braced form, so the reader has to turn it away.
    EXPECT_THROW(json::readUuid(QJsonValue(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}")), {}),
                 JsonDecodingError);
}

TEST(JsonCoding, DatesAreSecondsSinceTwoThousandOne) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(json::date(reference).toDouble(), 0.0);
    // 90500 ms is 90.5 s, so the round trip also shows that fractions of a second survive.
    const QDateTime later = reference.addMSecs(90500);
    EXPECT_EQ(json::readDate(json::date(later), {}), later);
}

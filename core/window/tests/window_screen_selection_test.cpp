/*
 * Checks how a window's destination is worked out: screens are put in order, one is picked by
 * reference, point or cyclic step, and the window's rectangle is then fitted into it. The geometry
 * cases need no real display, since a helper builds each screen from plain numbers. The JSON cases
 * take references, bounds choices and cycle directions through decoding, and pin the kind of error
 * that malformed input raises.
 */
#include "tavlo/window_screen_selection.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::WindowScreenSelection;

namespace {

// The visible rectangle starts 40 lower and is 40 shorter than the full one, so both share a
// bottom edge: a height of 800 leaves 760 visible.
WindowScreen screenAt(double x, double y, double width = 1000, double height = 800, bool isMain = false,
                      std::optional<quint32> identifier = std::nullopt) {
    return WindowScreen{identifier, Rect(x, y, width, height), Rect(x, y + 40, width, height - 40), isMain};
}

QJsonValue parsed(const char *text) {
    return json::parse(QByteArray(text));
}

} // namespace

TEST(WindowScreenSelection, OrdersByMinimumXThenMinimumYKeepingTies) {
    const auto right = screenAt(1440, 0);
    const auto middle = screenAt(0, 0);
    const auto left = screenAt(-1920, 0);
    EXPECT_EQ(orderedScreens({right, middle, left}), (QList<WindowScreen>{left, middle, right}));

    const auto upper = screenAt(0, 900);
    const auto lower = screenAt(0, 0);
    EXPECT_EQ(orderedScreens({upper, lower}), (QList<WindowScreen>{lower, upper}));

    // Both twins start at (0, 0), so a tie-break on width or identifier would put twinA first;
    // getting the input order back shows that the sort is stable.
    auto twinA = screenAt(0, 0, 10, 10, false, 1);
    auto twinB = screenAt(0, 0, 20, 20, false, 2);
    EXPECT_EQ(orderedScreens({twinB, twinA}), (QList<WindowScreen>{twinB, twinA}));
}

TEST(WindowScreenSelection, SelectsByReferenceWithFallbackToTheFirst) {
    // Only the middle screen is main and has an identifier, so a fallback to the first can't be
    // mistaken for a match.
    const QList<WindowScreen> screens{screenAt(0, 0), screenAt(1000, 0, 1000, 800, true, 7), screenAt(2000, 0)};
    const Rect anywhere(0, 0, 10, 10);
    EXPECT_EQ(selectScreen(WindowScreenRef::main(), anywhere, screens), screens[1]);
    EXPECT_EQ(selectScreen(WindowScreenRef::main(), anywhere, {screens[0], screens[2]}), screens[0]);
    EXPECT_EQ(selectScreen(WindowScreenRef::displayIdentifier(7), anywhere, screens), screens[1]);
    EXPECT_EQ(selectScreen(WindowScreenRef::displayIdentifier(5), anywhere, screens), screens[0]);
    // Out-of-range indices are clamped, not wrapped: 7 becomes 2 and -2 becomes 0.
    EXPECT_EQ(selectScreen(WindowScreenRef::screenIndex(7), anywhere, screens), screens[2]);
    EXPECT_EQ(selectScreen(WindowScreenRef::screenIndex(-2), anywhere, screens), screens[0]);
    EXPECT_EQ(selectScreen(WindowScreenRef::point({2500, 100}), anywhere, screens), screens[2]);
    EXPECT_EQ(selectScreen(WindowScreenRef::point({-5, 100}), anywhere, screens), screens[0]);
    // A centre on the shared edge belongs to the screen that starts there.
    EXPECT_EQ(selectScreen(WindowScreenRef::focused(), Rect(900, 100, 200, 100), screens), screens[1]);
    EXPECT_FALSE(selectScreen(WindowScreenRef::main(), anywhere, {}));
    // Screens are half-open: x 1999.5 is still short of the edge at 2000, while y 800 is already
    // outside a screen covering 0 to 800.
    EXPECT_EQ(screenIndex({1999.5, 799}, screens), 1);
    EXPECT_EQ(screenIndex({1000, 800}, screens), std::nullopt);
}

TEST(WindowScreenSelection, CyclesThroughIndicesWrapping) {
    EXPECT_EQ(nextIndex(2, WindowScreenCycle::next, 3), 0);
    EXPECT_EQ(nextIndex(0, WindowScreenCycle::previous, 3), 2);
    EXPECT_EQ(nextIndex(1, WindowScreenCycle::next, 3), 2);
    // With no screens the answer is 0 whatever the index, as a remainder by 0 would be undefined.
    EXPECT_EQ(nextIndex(4, WindowScreenCycle::next, 0), 0);
}

TEST(WindowScreenSelection, MovesKeepingSizeOrRelativePosition) {
    const Rect target(0, 0, 1920, 1080);
    // Centring halves the free space: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240. The 2000
    // wide window is cut to 1920 first, which leaves x at 0.
    EXPECT_EQ(moveCenterPreservingSize(Rect(5, 5, 800, 600), target), Rect(560, 240, 800, 600));
    EXPECT_EQ(moveCenterPreservingSize(Rect(5, 5, 2000, 600), target), Rect(0, 240, 1920, 600));

    const Rect source(-1000, 0, 1000, 800);
    EXPECT_EQ(movePreservingRelativePosition(Rect(-1000, 0, 200, 100), source, target), Rect(0, 0, 200, 100));
    // The position is kept as a share of the free travel. This window has used all 800 by 700 of
    // the source's, so it gets all of the target's: 1920 - 200 = 1720 and 1080 - 100 = 980. The
    // next one has used half, which gives 860 and 490.
    EXPECT_EQ(movePreservingRelativePosition(Rect(-200, 700, 200, 100), source, target), Rect(1720, 980, 200, 100));
    EXPECT_EQ(movePreservingRelativePosition(Rect(-600, 350, 200, 100), source, target), Rect(860, 490, 200, 100));
    // As wide as the source: the floor of 1 keeps the division defined and the window flush left.
    EXPECT_EQ(movePreservingRelativePosition(Rect(-1000, 0, 1000, 100), source, target).origin.x, 0);
    // Partly outside the source is pulled inside the target.
    EXPECT_EQ(movePreservingRelativePosition(Rect(-1300, -50, 200, 100), source, target), Rect(0, 0, 200, 100));
}

TEST(WindowScreenSelection, ClampsToTheUnitInterval) {
    EXPECT_EQ(clampedZeroToOne(-0.5), 0);
    EXPECT_EQ(clampedZeroToOne(1.5), 1);
    EXPECT_EQ(clampedZeroToOne(0.25), 0.25);
    // NaN passes through the clamp, and needs isnan because it compares unequal even to itself.
    EXPECT_TRUE(std::isnan(clampedZeroToOne(std::nan(""))));
}

TEST(WindowScreenJson, ReferencesBoundsAndCyclesRoundTrip) {
    for (const auto &reference : {WindowScreenRef::main(), WindowScreenRef::focused(), WindowScreenRef::point({10, 20}),
                                  WindowScreenRef::displayIdentifier(2), WindowScreenRef::screenIndex(-1)}) {
        EXPECT_EQ(fromJson<WindowScreenRef>(reference.toJson()), reference);
    }
    EXPECT_EQ(QJsonDocument(WindowScreenRef::point({10, 20}).toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"point":{"_0":[10,20]}})"));
    EXPECT_EQ(fromJson<WindowScreenRef>(parsed(R"({"point": {"_0": [10, 20]}})")), WindowScreenRef::point({10, 20}));
    EXPECT_EQ(fromJson<WindowScreenBounds>(toJson(WindowScreenBounds::visible)), WindowScreenBounds::visible);
    // A key that names no case is ignored, so "x" doesn't count towards the one key allowed.
    EXPECT_EQ(fromJson<WindowScreenCycle>(parsed(R"({"previous": {}, "x": 1})")), WindowScreenCycle::previous);
    EXPECT_NE(qHash(WindowScreenRef::point({0, 1})), qHash(WindowScreenRef::point({1, 0})));
}

TEST(WindowScreenJson, RejectsMalformedReferences) {
    // Hands the caught error back so that its kind and text can be compared. If decoding succeeds,
    // ADD_FAILURE has already failed the test, even where the returned dataCorrupted happens to
    // match the expected kind.
    auto failure = [](const char *text) {
        try {
            fromJson<WindowScreenRef>(json::parse(QByteArray(text)));
        } catch (const JsonDecodingError &error) {
            return error;
        }
        ADD_FAILURE() << text;
        return JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, {}, {});
    };
    EXPECT_EQ(failure(R"({"main": {}, "focused": {}})").description(),
              QStringLiteral("Invalid number of keys found, expected one."));
    EXPECT_EQ(failure(R"({"screenIndex": {}})").kind(), JsonDecodingError::Kind::keyNotFound);
    // The identifier is an unsigned 32-bit number, so -1 has the right JSON type but a value that
    // can't be held.
    EXPECT_EQ(failure(R"({"displayIdentifier": {"_0": -1}})").kind(), JsonDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(failure(R"({"main": 1})").kind(), JsonDecodingError::Kind::typeMismatch);
    EXPECT_THROW(fromJson<WindowScreenBounds>(parsed(R"({"full": {}, "visible": {}})")), JsonDecodingError);
}

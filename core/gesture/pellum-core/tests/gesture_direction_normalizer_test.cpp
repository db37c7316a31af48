/*
 * Checks that a list of corners is brought to one point more than there are directions. The rows
 * cover trimming a surplus, leaving a fitting list alone, filling gaps from the raw points and
 * repeating the last point when those run out. With neither corners nor raw points there is
 * nothing to repeat, and the result stays empty.
 */
#include "pellum/gesture_direction_normalizer.h"

#include <gtest/gtest.h>

using namespace pellum;

namespace {

struct NormalizerRow {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char *name;
    int directionCount;
    QList<GesturePoint> corners;
    QList<GesturePoint> raw;
    QList<GesturePoint> expected;
};

void PrintTo(const NormalizerRow &row, std::ostream *out) {
    *out << row.name;
}

class DirectionNormalizerTable : public testing::TestWithParam<NormalizerRow> {};

TEST_P(DirectionNormalizerTable, ReturnsOneVertexMoreThanDirections) {
    const auto &row = GetParam();
    // The normalizer looks only at the number of directions, so one repeated value is enough.
    const QList<GestureDirection> directions(row.directionCount, GestureDirection::right);
    EXPECT_EQ(DefaultGestureDirectionNormalizer().normalizedDirectionPoints(directions, row.corners, row.raw),
              row.expected);
}

const GesturePoint a{1, 1}, b{2, 2}, c{3, 3}, d{4, 4}, r1{10, 0}, r2{20, 0};
const GesturePoint p0{0, 0}, p1{1, 0}, p2{2, 0}, p3{3, 0}, p4{4, 0}, p5{5, 0};

// In the raw duplicates row four points are needed: r1 is taken, its repeat skipped, r2 taken, its
// repeat skipped, then a is taken and repeated once as padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionNormalizerTable,
    testing::Values(NormalizerRow{"NoDirectionsKeepsTheFirstCorner", 0, {a, b, c}, {}, {a}},
                    NormalizerRow{"OneDirectionKeepsFirstAndLast", 1, {a, b, c, d}, {}, {a, d}},
                    NormalizerRow{"SurplusCornersKeepFirstNAndLast", 3, {p0, p1, p2, p3, p4, p5}, {}, {p0, p1, p2, p5}},
                    NormalizerRow{"RightLengthIsUnchanged", 2, {a, b, c}, {r1}, {a, b, c}},
                    NormalizerRow{"MissingCornersComeFromDistinctRawPoints", 1, {a}, {a, a, r1, r2}, {a, r1}},
                    NormalizerRow{"PaddedWithTheLastPoint", 2, {}, {r1}, {r1, r1, r1}},
                    NormalizerRow{"NothingToDrawStaysEmpty", 2, {}, {}, {}},
                    NormalizerRow{"SkippedDuplicatesArePadded", 2, {a}, {a, a}, {a, a, a}},
                    NormalizerRow{
                        "RawDuplicatesOfTheNewLastPointAreSkipped", 3, {}, {r1, r1, r2, r2, a}, {r1, r2, a, a}},
                    NormalizerRow{"NoDirectionsNoCornersTakesTheFirstRawPoint", 0, {}, {r2, r1}, {r2}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

/*
 * Checks how a stroke of directions and vertices becomes a drawable path. A table of strokes is
 * run through `segmentCommands`, and the resulting lines and arcs are compared with the expected
 * ones within a small tolerance. Separate tests cover what those commands rest on: the corner
 * factor, the squared start and the arc that touches two lines. The finished QPainterPath is
 * turned into text, so one string shows its elements and end points. Coordinates grow downward, so
 * a leg down adds to y.
 */
#include "pellum/gesture_path_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace pellum;

namespace {

using D = GestureDirection;

// A right angle takes 0.45 + 0.55 * (pi/2) / pi of the corner scale.
constexpr double rightAngle = 0.725;

// One row of the table. Rows may break the usual rule of one more vertex than directions on
// purpose, to pin down what the builder does with incomplete strokes.
struct PathCase {
    std::string name;
    QList<GestureDirection> directions;
    QList<QPointF> points;
    // Written out by hand and handed to the builder as it is, so these rows do not depend on
    // `squaredStart`. In the first row the vertex (0, 10) is given as (0, 12), the height of the
    // leg's end.
    QPointF start;
    qreal cornerScale;
    // Leaves out the initial move to `start`, which `segmentCommands` does not return.
    QList<SegmentCommand> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `PathCase`. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const PathCase &pathCase, std::ostream *out) {
    *out << pathCase.name;
}

::testing::AssertionResult commandsNear(const QList<SegmentCommand> &actual, const QList<SegmentCommand> &expected) {
    // Used for the failure message alone, where both lists appear in full, because the first
    // differing command rarely explains a wrong stroke by itself.
    auto describe = [](const QList<SegmentCommand> &commands) {
        std::ostringstream text;
        for (const auto &command : commands) {
            text << command << ' ';
        }
        return text.str();
    };
    // Tangent points and radii come out of floating point arithmetic, so exact equality would fail
    // on rounding. The tolerance applies to x and y separately.
    auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; };
    bool same = actual.size() == expected.size();
    // With lists of different length `same` starts out false and the loop never runs, which keeps
    // `expected.at(i)` in range. It also ends at the first mismatch.
    for (qsizetype i = 0; same && i < actual.size(); ++i) {
        const auto &a = actual.at(i);
        const auto &e = expected.at(i);
        // The kinds are compared first, so `a.isLine()` speaks for both commands. A line has only
        // its destination, held in `tangent1`; the second tangent point and the radius count for
        // arcs alone.
        same = a.kind() == e.kind() && near(a.tangent1(), e.tangent1()) &&
               (a.isLine() || (near(a.tangent2(), e.tangent2()) && std::abs(a.radius() - e.radius()) < 1e-9));
    }
    if (same) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\n  actual:   " << describe(actual)
                                         << "\n  expected: " << describe(expected);
}

// With `line` below, keeps the table rows short. The first point is the corner the arc rounds off,
// the second gives the direction in which the path leaves it; neither is where the arc ends.
SegmentCommand arc(QPointF t1, QPointF t2, qreal radius) {
    return SegmentCommand::arc(t1, t2, radius);
}
SegmentCommand line(QPointF destination) {
    return SegmentCommand::line(destination);
}

class SegmentCommandsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SegmentCommandsTest, BuildsTheExpectedCommands) {
    const auto &c = GetParam();
    const DefaultGesturePathBuilder builder(c.cornerScale, std::make_shared<DefaultGestureSegmentGeometryCalculator>());
    EXPECT_TRUE(commandsNear(builder.segmentCommands(c.directions, c.points, c.start), c.expected));
}

// Each row: a stroke (directions, vertices, squared start, corner scale) and the commands after the move to start.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SegmentCommandsTest,
    ::testing::Values(
        PathCase{"OneLegIsOneLine", {D::right}, {{0, 10}, {100, 12}}, {0, 12}, 1, {line({100, 12})}},
        PathCase{"NoDirectionsRunsToTheLastVertex", {}, {{0, 0}, {5, 5}, {9, 3}}, {0, 0}, 1, {line({9, 3})}},
        PathCase{"NothingAtAllRunsToStart", {}, {}, {3, 4}, 1, {line({3, 4})}},
        PathCase{"DirectionsWithoutVerticesRunToStart", {D::right, D::down}, {}, {5, 5}, 1, {line({5, 5})}},
        PathCase{"RightThenDownRoundsTheCorner",
                 {D::right, D::down},
                 {{0, 0}, {100, 0}, {100, 100}},
                 {0, 0},
                 1,
                 {arc({100, 0}, {100, 100}, 0.8 * 50 * rightAngle), line({100, 50}), line({100, 100})}},
        PathCase{"DownThenRightRoundsTheCorner",
                 {D::down, D::right},
                 {{0, 0}, {0, 100}, {100, 100}},
                 {0, 0},
                 1,
                 {arc({0, 100}, {100, 100}, 0.8 * 50 * rightAngle), line({50, 100}), line({100, 100})}},
        // The first corner may use only half the height up to the horizontal leg that follows.
        PathCase{"TwoCornersShareTheLegBetweenThem",
                 {D::right, D::down, D::right},
                 {{0, 0}, {100, 0}, {100, 60}, {200, 60}},
                 {0, 0},
                 1,
                 {arc({100, 0}, {100, 60}, 0.8 * 30 * rightAngle), line({100, 30}),
                  arc({100, 60}, {200, 60}, 0.8 * 30 * rightAngle), line({150, 60}), line({200, 60})}},
        PathCase{"HorizontalUTurnTurnsTwiceAndStopsHalfWayBack",
                 {D::right, D::left},
                 {{0, 0}, {100, 0}, {20, 40}},
                 {0, 0},
                 1,
                 {arc({100, 0}, {100, 40}, 20), arc({100, 40}, {20, 40}, 20), line({60, 40}), line({20, 40})}},
        PathCase{"VerticalUTurnTurnsTwiceAndStopsHalfWayBack",
                 {D::down, D::up},
                 {{0, 0}, {0, 100}, {40, 0}},
                 {0, 0},
                 1,
                 {arc({0, 100}, {40, 100}, 20), arc({40, 100}, {40, 0}, 20), line({40, 50}), line({40, 0})}},
        PathCase{"RadiusOfExactlyFourIsDrawn",
                 {D::right, D::left},
                 {{0, 0}, {4, 0}, {-50, 8}},
                 {0, 0},
                 1,
                 {arc({4, 0}, {4, 8}, 4), arc({4, 8}, {-50, 8}, 4), line({-23, 8}), line({-50, 8})}},
        // min(5, 100) * 0.725 = 3.625. The cut corner ends on the last vertex, so no final line follows.
        PathCase{
            "RadiusBelowFourIsCut", {D::right, D::down}, {{0, 0}, {100, 0}, {100, 10}}, {0, 0}, 1, {line({100, 10})}},
        // A reversal along one line has no room for arcs; one line back to the far vertex would hide the first
        // leg, so the path goes out to the vertex and back.
        PathCase{"ReversalOnOneLineGoesOutAndBack",
                 {D::up, D::down},
                 {{0, 0}, {0, -50}, {0, 0}},
                 {0, 0},
                 1,
                 {line({0, -50}), line({0, 0})}},
        PathCase{"ReversalWithATinyOffsetGoesOutAndBack",
                 {D::right, D::left, D::down},
                 {{0, 0}, {100, 0}, {0, 6}, {0, 80}},
                 {0, 0},
                 1,
                 {line({100, 0}), line({0, 6}), line({0, 80})}},
        PathCase{"UTurnWithATinySecondRadiusDropsTheFirstArcToo",
                 {D::right, D::left},
                 {{0, 0}, {100, 0}, {98, 10}},
                 {0, 0},
                 1,
                 {line({98, 10})}},
        PathCase{"StraightContinuationOnOneHeightIsCut",
                 {D::right, D::right},
                 {{0, 0}, {50, 0}, {100, 0}},
                 {0, 0},
                 1,
                 {line({100, 0})}},
        PathCase{"CornerScaleZeroCutsEveryCorner",
                 {D::right, D::down, D::right},
                 {{0, 0}, {100, 0}, {100, 100}, {200, 100}},
                 {0, 0},
                 0,
                 {line({100, 100}), line({200, 100})}},
        PathCase{"TwoTinyLegsAddNothingAndTheNextCornerStartsAtTheirEnd",
                 {D::right, D::down, D::right},
                 {{0, 0}, {0.2, 0}, {0.2, 0.3}, {100, 0.3}},
                 {0, 0},
                 1,
                 {line({100, 0.3})}},
        // A pair without the vertex that ends it is skipped; the final line still reaches the last vertex.
        PathCase{"MissingVerticesSkipTheirCorners",
                 {D::right, D::down, D::left},
                 {{0, 0}, {100, 0}},
                 {0, 0},
                 1,
                 {line({100, 0})}},
        // A diagonal leg is drawn as a vertical run, with the corner factor of a 45 degree bend.
        PathCase{"DiagonalLegTurnsLikeAVerticalOne",
                 {D::right, D::downRight},
                 {{0, 0}, {100, 0}, {160, 60}},
                 {0, 0},
                 1,
                 {arc({160, 0}, {160, 60}, 0.8 * 30 * (0.45 + 0.55 * 0.25)), line({160, 30}), line({160, 60})}}),
    [](const ::testing::TestParamInfo<PathCase> &info) { return info.param.name; });

// The factor is 0.45 + 0.55 * angle / 180, times the corner scale. Right to down-right bends by 45
// degrees: 0.45 + 0.1375 = 0.5875. Right to down-left bends by 135: 0.45 + 0.4125 = 0.8625. A full
// reversal reaches 1.
TEST(CornerFactorTest, DependsOnTheAngleBetweenTheLegs) {
    const DefaultGestureSegmentGeometryCalculator geometry;
    EXPECT_DOUBLE_EQ(geometry.cornerFactor(D::right, D::down, 1), rightAngle);
    EXPECT_DOUBLE_EQ(geometry.cornerFactor(D::right, D::left, 1), 1);
    // Two equal directions get the whole scale, 1.5. The formula with an angle of zero would give
    // 0.45 * 1.5 = 0.675, so this case is an exception to it.
    EXPECT_DOUBLE_EQ(geometry.cornerFactor(D::up, D::up, 1.5), 1.5);
    EXPECT_NEAR(geometry.cornerFactor(D::right, D::downRight, 1), 0.5875, 1e-12);
    EXPECT_NEAR(geometry.cornerFactor(D::right, D::downLeft, 1), 0.8625, 1e-12);
    // The scale multiplies the result without a cap at 1: 2 * 0.725 = 1.45.
    EXPECT_DOUBLE_EQ(geometry.cornerFactor(D::right, D::down, 2), 2 * rightAngle);
}

// A horizontal first leg takes its height from the second vertex, a vertical one its x, so the leg
// is drawn straight although the hand drifted. A diagonal leg, or a stroke without directions,
// keeps the first vertex.
TEST(SquaredStartTest, MovesTheFirstVertexOntoTheFirstLeg) {
    const QList<QPointF> points{{10, 20}, {50, 25}};
    EXPECT_EQ(squaredStart({D::right}, points), QPointF(10, 25));
    EXPECT_EQ(squaredStart({D::up}, points), QPointF(50, 20));
    EXPECT_EQ(squaredStart({D::upRight}, points), QPointF(10, 20));
    EXPECT_EQ(squaredStart({}, points), QPointF(10, 20));
}

// The path as Qt draws it: element types and where they land.
QString describe(const QPainterPath &path) {
    // Qt stores a cubic curve as three elements: one CurveToElement with the first control point,
    // then two CurveToDataElements with the second control point and the end point.
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M(%1,%2)").arg(element.x).arg(element.y);
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L(%1,%2)").arg(element.x).arg(element.y);
            break;
        case QPainterPath::CurveToElement:
            // The control points are left out of the text; the end point is added to this part
            // when the last data element of the curve is reached.
            parts << QStringLiteral("C");
            break;
        case QPainterPath::CurveToDataElement:
            // Only the last data element in a run is the curve's end. The test for the end of the
            // path comes first, since `elementAt(i + 1)` would otherwise read past it.
            if (i + 1 == path.elementCount() || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement) {
                // Rounding to thousandths keeps the noise of the arc calculation out of the
                // compared strings.
                parts.last() += QStringLiteral("(%1,%2)")
                                    .arg(qRound(element.x * 1000) / 1000.0)
                                    .arg(qRound(element.y * 1000) / 1000.0);
            }
            break;
        }
    }
    return parts.join(u' ');
}

// The commands become absolute elements here: an arc adds both the line up to its first touching
// point and the curve itself. That is why L(71,0) appears although no command names that point.
TEST(GesturePathTest, DrawsMovesLinesAndCornerArcs) {
    const DefaultGesturePathBuilder builder(1, std::make_shared<DefaultGestureSegmentGeometryCalculator>());
    // The corner of radius 29 at (100, 0) leaves the first leg 29 before the vertex and meets the second 29 after it.
    EXPECT_EQ(describe(builder.path({D::right, D::down}, {{0, 0}, {100, 0}, {100, 100}}, {0, 0})),
              QStringLiteral("M(0,0) L(71,0) C(100,29) L(100,50) L(100,100)"));
    EXPECT_EQ(describe(builder.path({D::right}, {{0, 0}, {100, 0}}, {0, 0})), QStringLiteral("M(0,0) L(100,0)"));
    // QPainterPath keeps no line of zero length: the line back to start, and the one between two arcs that touch,
    // leave no element.
    EXPECT_EQ(describe(builder.path({D::right, D::down}, {}, {7, 8})), QStringLiteral("M(7,8)"));
    // A U-turn: two quarter circles of radius 20.
    EXPECT_EQ(describe(builder.path({D::right, D::left}, {{0, 0}, {100, 0}, {20, 40}}, {0, 0})),
              QStringLiteral("M(0,0) L(80,0) C(100,20) C(80,40) L(60,40) L(20,40)"));
}

// The corner at (100, 0) with radius 29 puts the centre 29 in from both lines, at (71, 29). The
// five elements are the move, the line to the touching point and the three of the curve.
TEST(ArcTangentToTwoLinesTest, FollowsTheCircleThatTouchesBothLines) {
    QPainterPath path;
    path.moveTo(0, 0);
    addArcTangentToTwoLines(path, {100, 0}, {100, 100}, 29);
    ASSERT_EQ(path.elementCount(), 5);
    const QPointF centre(71, 29);
    // The curve starts where the line before it ended, so element 1 serves as its first point.
    const QPointF p0 = path.elementAt(1);
    const QPointF p1 = path.elementAt(2);
    const QPointF p2 = path.elementAt(3);
    const QPointF p3 = path.elementAt(4);
    for (const double t : {0.25, 0.5, 0.75}) {
        const double s = 1 - t;
        // The cubic Bézier formula, evaluated inside the curve and not at its ends. A cubic only
        // approximates a circle, hence the tolerance of 0.02 on the distance to the centre.
        const QPointF point = s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
        EXPECT_NEAR(std::hypot(point.x() - centre.x(), point.y() - centre.y()), 29, 0.02) << t;
    }
}

TEST(ArcTangentToTwoLinesTest, TurnsEitherWay) {
    // Right then up: the arc bends upward, towards smaller y.
    QPainterPath path;
    path.moveTo(0, 100);
    addArcTangentToTwoLines(path, {100, 100}, {100, 0}, 10);
    EXPECT_EQ(path.currentPosition(), QPointF(100, 90));
    // The path is a line of 90 and a quarter circle of about 15.7, together 105.7. At 0.97 of
    // that, about 102.5, the point lies well inside the arc, where both coordinates must be short
    // of the corner.
    const QPointF middle = path.pointAtPercent(0.97);
    EXPECT_LT(middle.y(), 100);
    EXPECT_LT(middle.x(), 100);
}

// Lines that do not bend have no circle touching both at a finite corner, and a radius of zero has
// no arc. Both fall back to one line to the first point, (50, 0), not to the second, so the two
// elements are the move and that line.
TEST(ArcTangentToTwoLinesTest, CollinearLinesOrZeroRadiusGiveALineToTheCorner) {
    QPainterPath straight;
    straight.moveTo(0, 0);
    addArcTangentToTwoLines(straight, {50, 0}, {100, 0}, 10);
    EXPECT_EQ(straight.elementCount(), 2);
    EXPECT_EQ(straight.currentPosition(), QPointF(50, 0));

    QPainterPath sharp;
    sharp.moveTo(0, 0);
    addArcTangentToTwoLines(sharp, {50, 0}, {50, 50}, 0);
    EXPECT_EQ(sharp.elementCount(), 2);
    EXPECT_EQ(sharp.currentPosition(), QPointF(50, 0));
}

} // namespace

/*
 * Checks the arithmetic that turns a placement, a screen rectangle and an inset into a window
 * frame, and the snapping and clamping that adjust a finished frame. A Rect is given as x, y,
 * width and height with y growing upward, so top placements have the larger y. A table covers the
 * fixed placements on one screen, and separate tests cover grid, centred and custom ones.
 * Impossible input is clamped or gives a null rectangle.
 */
#include "tavlo/window_placement_formula.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavlo;
using Kind = WindowPlacement::Kind;

namespace {

struct FixedCase {
    Kind kind;
    Rect expected;
};

// Screen (0, 0, 1440, 900), inset 0, y growing upward.
const FixedCase fixedCases[] = {
    {Kind::maximize, Rect(0, 0, 1440, 900)},        {Kind::leftHalf, Rect(0, 0, 720, 900)},
    {Kind::rightHalf, Rect(720, 0, 720, 900)},      {Kind::topHalf, Rect(0, 450, 1440, 450)},
    {Kind::bottomHalf, Rect(0, 0, 1440, 450)},      {Kind::topLeft, Rect(0, 450, 720, 450)},
    {Kind::topRight, Rect(720, 450, 720, 450)},     {Kind::bottomLeft, Rect(0, 0, 720, 450)},
    {Kind::bottomRight, Rect(720, 0, 720, 450)},    {Kind::leftThird, Rect(0, 0, 480, 900)},
    {Kind::centerThird, Rect(480, 0, 480, 900)},    {Kind::rightThird, Rect(960, 0, 480, 900)},
    {Kind::topThird, Rect(0, 600, 1440, 300)},      {Kind::middleThird, Rect(0, 300, 1440, 300)},
    {Kind::bottomThird, Rect(0, 0, 1440, 300)},     {Kind::leftTwoThirds, Rect(0, 0, 960, 900)},
    {Kind::rightTwoThirds, Rect(480, 0, 960, 900)}, {Kind::topTwoThirds, Rect(0, 300, 1440, 600)},
    {Kind::bottomTwoThirds, Rect(0, 0, 1440, 600)},
};

class FixedPlacementFrames : public ::testing::TestWithParam<FixedCase> {};

} // namespace

TEST_P(FixedPlacementFrames, MatchTheTable) {
    const auto &[kind, expected] = GetParam();
    const WindowPlacementFormula formula;
    // The same table row serves the next three calls. In the second, the screen from -10 with size
    // 1460 by 920 and inset 10 shrinks to origin 0 and size 1440 by 900, which is the table's own
    // screen.
    EXPECT_EQ(formula.frame(WindowPlacement::fixed(kind), Rect(0, 0, 1440, 900), 0), expected);
    // An inset shrinks the area on all sides first; a negative one counts as none.
    EXPECT_EQ(formula.frame(WindowPlacement::fixed(kind), Rect(-10, -10, 1460, 920), 10), expected);
    EXPECT_EQ(formula.frame(WindowPlacement::fixed(kind), Rect(0, 0, 1440, 900), -5), expected);
    // An inset of 500 takes 1000 from each dimension. The height becomes 900 - 1000 = -100, so no
    // area is left and the frame is null.
    EXPECT_TRUE(formula.frame(WindowPlacement::fixed(kind), Rect(0, 0, 1440, 900), 500).isNull());
}

INSTANTIATE_TEST_SUITE_P(EveryFixedPlacement, FixedPlacementFrames, ::testing::ValuesIn(fixedCases));

TEST(WindowPlacementFormula, InsetAndOffsetScreens) {
    const WindowPlacementFormula formula;
    EXPECT_EQ(formula.frame(WindowPlacement::maximize(), Rect(0, 0, 1440, 900), 10), Rect(10, 10, 1420, 880));
    // A NaN inset counts as none, just as a negative one does, so it cannot spread into the frame.
    EXPECT_EQ(formula.frame(WindowPlacement::maximize(), Rect(0, 0, 1440, 900), std::nan("")), Rect(0, 0, 1440, 900));
    // Half of 1280 is 640, so the right half starts at 1280 + 640 = 1920. Measuring from 0 instead
    // of the screen's origin would put it on another screen.
    EXPECT_EQ(formula.frame(WindowPlacement::rightHalf(), Rect(1280, 24, 1280, 1000), 0), Rect(1920, 24, 640, 1000));
    // 100 - 2 * 60 = -20, so grid and centred placements also give null when the inset uses up the
    // screen.
    for (const auto &placement : {WindowPlacement::grid(2, 2, 0, 0, 1, 1), WindowPlacement::centered(0.5, 0.5)}) {
        EXPECT_TRUE(formula.frame(placement, Rect(0, 0, 100, 100), 60).isNull());
    }
}

TEST(WindowPlacementFormula, GridClampsIndicesAndSpans) {
    const WindowPlacementFormula formula;
    const Rect screen(0, 0, 1200, 800);
    // The arguments are columns, rows, column, row, column span and row span. A cell is 400 by 400
    // and column 2 is the last, so the span of 2 is cut to 1. Row 1 starts at y = 400, so rows
    // count from the bottom.
    EXPECT_EQ(formula.frame(WindowPlacement::grid(3, 2, 2, 1, 2, 1), screen, 0), Rect(800, 400, 400, 400));
    // Zero columns and rows count as one each, which avoids a division by zero and yields the
    // whole screen.
    EXPECT_EQ(formula.frame(WindowPlacement::grid(0, 0, 0, 0, 1, 1), screen, 0), screen);
    // Column -3 becomes 0, row 7 becomes 1, the last of two, and the zero spans become 1.
    EXPECT_EQ(formula.frame(WindowPlacement::grid(3, 2, -3, 7, 0, 0), screen, 0), Rect(0, 400, 400, 400));
    // Cells are 300 by 200, so spans of 2 and 3 give 600 by 600 from (300, 200).
    EXPECT_EQ(formula.frame(WindowPlacement::grid(4, 4, 1, 1, 2, 3), screen, 0), Rect(300, 200, 600, 600));
}

TEST(WindowPlacementFormula, CenteredAndCustom) {
    const WindowPlacementFormula formula;
    const Rect screen(0, 0, 1000, 800);
    EXPECT_EQ(formula.frame(WindowPlacement::centered(0.5, 0.5), screen, 0), Rect(250, 200, 500, 400));
    // Fractions are limited to 0 through 1: 1.5 gives the full width, and -1 gives height 0,
    // centred at y = 400.
    EXPECT_EQ(formula.frame(WindowPlacement::centered(1.5, -1), screen, 0), Rect(0, 400, 1000, 0));
    // A custom frame is returned as it is. Neither the inset of 30 nor, in the next call, a null
    // screen affects it.
    EXPECT_EQ(formula.frame(WindowPlacement::custom(Rect(5, 6, 7, 8)), screen, 30), Rect(5, 6, 7, 8));
    EXPECT_EQ(formula.frame(WindowPlacement::custom(Rect(5, 6, 7, 8)), Rect::null(), 0), Rect(5, 6, 7, 8));
}

TEST(WindowFrameSnapper, SnapsEdgesWithinTheThreshold) {
    const WindowFrameSnapper snapper;
    const Rect screen(0, 0, 1440, 900);
    EXPECT_EQ(snapper.snappedFrame(Rect(8, 300, 400, 300), screen, 10, 0), Rect(0, 300, 400, 300));
    // The right edge is at 1435 and the top at 895, each 5 short of the screen's. The frame moves
    // by 5 on both axes and keeps its size.
    EXPECT_EQ(snapper.snappedFrame(Rect(1035, 595, 400, 300), screen, 10, 0), Rect(1040, 600, 400, 300));
    // Both sides are in reach: the left edge is 3 from 0 and the right edge, at 1438, is 2 from
    // 1440. The frame ends flush right, 1440 - 1435 = 5, and is not stretched to touch both.
    EXPECT_EQ(snapper.snappedFrame(Rect(3, 0, 1435, 100), screen, 10, 0), Rect(5, 0, 1435, 100));
    // The threshold is inclusive: a distance of 10 snaps, and 11 in the next call does not.
    EXPECT_EQ(snapper.snappedFrame(Rect(10, 300, 400, 300), screen, 10, 0), Rect(0, 300, 400, 300));
    EXPECT_EQ(snapper.snappedFrame(Rect(11, 300, 400, 300), screen, 10, 0), Rect(11, 300, 400, 300));
    // A negative threshold does not act by its size: a frame 1 away from the edge stays where it
    // is.
    EXPECT_EQ(snapper.snappedFrame(Rect(1, 300, 400, 300), screen, -4, 0), Rect(1, 300, 400, 300));
    EXPECT_EQ(snapper.snappedFrame(Rect(0, 300, 400, 300), screen, -4, 0), Rect(0, 300, 400, 300));
    // The margin moves the target edges inward.
    EXPECT_EQ(snapper.snappedFrame(Rect(25, 15, 400, 300), screen, 10, 20), Rect(20, 20, 400, 300));
}

TEST(WindowFrameSnapper, ClampsInsideTheScreen) {
    const WindowFrameSnapper snapper;
    const Rect screen(0, 0, 1440, 900);
    // The width is cut to 1440 - 2 * 20 = 1400 and x rises to the margin of 20. y = 50 already
    // lies between 20 and 900 - 20 - 300 = 580, so it stays.
    EXPECT_EQ(snapper.clampedFrame(Rect(-100, 50, 2000, 300), screen, 20), Rect(20, 50, 1400, 300));
    // A frame that fits is moved, not shrunk: x is at most 1440 - 300 = 1140 and y at most 900 -
    // 200 = 700.
    EXPECT_EQ(snapper.clampedFrame(Rect(1300, 800, 300, 200), screen, 0), Rect(1140, 700, 300, 200));
    EXPECT_EQ(snapper.clampedFrame(Rect(100, 100, 300, 200), screen, 0), Rect(100, 100, 300, 200));
}

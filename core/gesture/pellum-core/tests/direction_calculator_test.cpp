/*
 * Checks which direction a movement between two points yields, first with a table of chosen
 * movements and then with a sweep over a grid of offsets. The table fixes exact answers, including
 * those for no movement and for exact diagonals, while the sweep only demands that the answer is
 * one of the axis directions.
 */
#include "pellum/direction_calculator.h"

#include <gtest/gtest.h>

using namespace pellum;

namespace {

struct MovementRow {
    GesturePoint from;
    GesturePoint to;
    GestureDirection expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MovementRow.
void PrintTo(const MovementRow &row, std::ostream *out) {
    *out << "(" << row.from.x << "," << row.from.y << ")->(" << row.to.x << "," << row.to.y << ")";
}

class DirectionCalculatorTable : public testing::TestWithParam<MovementRow> {};

TEST_P(DirectionCalculatorTable, YieldsTheDirectionOfTheMovement) {
    const auto row = GetParam();
    EXPECT_EQ(DirectionCalculator::calculateDirection(row.from, row.to), row.expected)
        << "(" << row.from.x << "," << row.from.y << ") -> (" << row.to.x << "," << row.to.y << ")";
}

using D = GestureDirection;
// Only the difference of the points counts: from (10,10) to (6,13) dx is -4 and dy is 3, so the
// horizontal part wins and gives left. On exact diagonals |dx| equals |dy|, yet two rows expect
// right and two a vertical direction, so a plain comparison of the components would fail some of
// them.
INSTANTIATE_TEST_SUITE_P(Movements, DirectionCalculatorTable,
                         testing::Values(
                             // No movement goes right.
                             MovementRow{{0, 0}, {0, 0}, D::right}, MovementRow{{7, -3}, {7, -3}, D::right},
                             // Axes; y grows downward.
                             MovementRow{{0, 0}, {5, 0}, D::right}, MovementRow{{0, 0}, {-5, 0}, D::left},
                             MovementRow{{0, 0}, {0, 5}, D::down}, MovementRow{{0, 0}, {0, -5}, D::up},
                             // The larger component wins.
                             MovementRow{{0, 0}, {3, 4}, D::down}, MovementRow{{0, 0}, {4, 3}, D::right},
                             MovementRow{{10, 10}, {6, 13}, D::left}, MovementRow{{0, 0}, {1, -30}, D::up},
                             // Exact diagonals land where the rounding of atan2, sin and cos puts them.
                             MovementRow{{0, 0}, {10, 10}, D::right}, MovementRow{{0, 0}, {10, -10}, D::right},
                             MovementRow{{0, 0}, {-10, 10}, D::down}, MovementRow{{0, 0}, {-10, -10}, D::up}));

TEST(DirectionCalculator, NeverYieldsADiagonal) {
    // Covers 41 by 41 offsets, which include no movement at all and the exact diagonals, where a
    // diagonal answer would be most tempting.
    for (int dx = -20; dx <= 20; ++dx) {
        for (int dy = -20; dy <= 20; ++dy) {
            EXPECT_TRUE(isCardinal(DirectionCalculator::calculateDirection({0, 0}, {double(dx), double(dy)})));
        }
    }
}

} // namespace

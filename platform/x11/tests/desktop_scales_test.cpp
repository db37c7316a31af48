#include "x11support/desktop_scales.h"

#include <gtest/gtest.h>

namespace {

using x11support::DesktopScales;
using x11support::ScreenScale;

// Two monitors side by side at 200 %, as Qt sees them: each keeps its device origin and has half its device size.
TEST(ScreenScale, describesAScreenAsQtDoes) {
    const ScreenScale right(QRect(1280, 0, 1280, 1024), 2);
    EXPECT_EQ(right.logical(), QRect(1280, 0, 640, 512));
    EXPECT_EQ(ScreenScale::fromLogical(QRect(1280, 0, 640, 512), 2), right);
    // A ratio that is no ratio is 1.
    EXPECT_EQ(ScreenScale(QRect(0, 0, 10, 10), 0).ratio(), 1);
    EXPECT_EQ(ScreenScale(QRect(0, 0, 10, 10), -2).ratio(), 1);
}

struct PointCase {
    const char *name;
    QRect device;
    qreal ratio;
    QPointF devicePoint;
    QPointF logicalPoint;
};

class ScreenScalePoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(ScreenScalePoints, convertsBothWays) {
    const PointCase &c = GetParam();
    const ScreenScale screen(c.device, c.ratio);
    const QPointF logical = screen.toLogical(c.devicePoint);
    EXPECT_NEAR(logical.x(), c.logicalPoint.x(), 1e-9) << c.name;
    EXPECT_NEAR(logical.y(), c.logicalPoint.y(), 1e-9) << c.name;
    const QPointF back = screen.toDevice(c.logicalPoint);
    EXPECT_NEAR(back.x(), c.devicePoint.x(), 1e-9) << c.name;
    EXPECT_NEAR(back.y(), c.devicePoint.y(), 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenScalePoints,
    ::testing::Values(
        PointCase{"scale 1 is the identity", QRect(0, 0, 1920, 1080), 1, {700, 300}, {700, 300}},
        PointCase{"the main screen at 2", QRect(0, 0, 2560, 1024), 2, {1500, 800}, {750, 400}},
        PointCase{
            "a right screen scales about its own origin", QRect(1280, 0, 1280, 1024), 2, {1880, 600}, {1580, 300}},
        PointCase{
            "a screen left of and above the origin", QRect(-1920, -1080, 1920, 1080), 2, {-920, -80}, {-1420, -580}},
        PointCase{"a fractional ratio", QRect(0, 0, 3000, 2000), 1.5, {1500, 999}, {1000, 666}},
        PointCase{
            "a fractional ratio away from the origin", QRect(2560, 0, 1920, 1080), 1.25, {3060, 500}, {2960, 400}},
        PointCase{"the far edge", QRect(0, 0, 2560, 1024), 2, {2560, 1024}, {1280, 512}}),
    [](const ::testing::TestParamInfo<PointCase> &info) { return "case" + std::to_string(info.index); });

struct RectCase {
    const char *name;
    QRect device;
    qreal ratio;
    QRectF logicalRect;
    QRect deviceRect;
};

class ScreenScaleRects : public ::testing::TestWithParam<RectCase> {};

TEST_P(ScreenScaleRects, coversWholeDevicePixels) {
    const RectCase &c = GetParam();
    EXPECT_EQ(ScreenScale(c.device, c.ratio).toDevice(c.logicalRect), c.deviceRect) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenScaleRects,
    ::testing::Values(RectCase{"a selection at 2", QRect(0, 0, 2560, 1024), 2, QRectF(100, 50, 400, 300),
                               QRect(200, 100, 800, 600)},
                      RectCase{"a whole screen at 1.5 ends at its device edge", QRect(0, 0, 1920, 1080), 1.5,
                               QRectF(0, 0, 1280, 720), QRect(0, 0, 1920, 1080)},
                      // 0.5 unit at 1.25 is 0.625 device pixels: each edge rounds to the nearest pixel.
                      RectCase{"edges round to the nearest device pixel", QRect(0, 0, 1000, 1000), 1.25,
                               QRectF(0.5, 0.5, 10, 10), QRect(1, 1, 12, 12)},
                      // Two logical rectangles that share an edge share it in device pixels too.
                      RectCase{"a neighbour starts where the other ended", QRect(0, 0, 1000, 1000), 1.25,
                               QRectF(10.5, 0.5, 10, 10), QRect(13, 1, 13, 12)},
                      RectCase{"a rectangle drawn backwards", QRect(-100, 0, 1000, 1000), 2, QRectF(0, 10, -20, -10),
                               QRect(60, 0, 40, 20)},
                      // Edges at -1.5 and 1.5 device pixels: a span of 3 stays 3 where it crosses the root origin.
                      RectCase{"a span across the root origin keeps its width", QRect(-3, -3, 1200, 1200), 1.5,
                               QRectF(-2, -2, 2, 2), QRect(-1, -1, 3, 3)},
                      RectCase{"the same span right of the origin", QRect(-3, -3, 1200, 1200), 1.5, QRectF(0, 0, 2, 2),
                               QRect(2, 2, 3, 3)}),
    [](const ::testing::TestParamInfo<RectCase> &info) { return "case" + std::to_string(info.index); });

// A desktop whose left screen is at 1 and whose right screen, at 2, starts where the left one ends.
DesktopScales mixedDesktop() {
    return DesktopScales({ScreenScale(QRect(0, 0, 1280, 1024), 1), ScreenScale(QRect(1280, 0, 2560, 2048), 2)});
}

TEST(ScreenScale, roundsHalfwayPositionsTowardsTheGreaterPixel) {
    for (const auto &[position, pixel] : std::initializer_list<std::pair<qreal, int>>{
             {0.5, 1}, {1.5, 2}, {-0.5, 0}, {-1.5, -1}, {-1.6, -2}, {2.49, 2}, {-1920.5, -1920}, {1000.5, 1001}}) {
        EXPECT_EQ(x11support::nearestDevicePixel(position), pixel) << position;
    }
}

TEST(DesktopScales, eachScreenUsesItsOwnRatio) {
    const DesktopScales desktop = mixedDesktop();
    EXPECT_EQ(desktop.ratioAtDevice({1279, 500}), 1);
    EXPECT_EQ(desktop.ratioAtDevice({1280, 500}), 2);
    EXPECT_EQ(desktop.toLogical({1000, 500}), QPointF(1000, 500));
    EXPECT_EQ(desktop.toLogical({2280, 1500}), QPointF(1780, 750));
    EXPECT_EQ(desktop.toDevice({1780, 750}), QPointF(2280, 1500));
    EXPECT_EQ(desktop.deviceBounds(), QRect(0, 0, 3840, 2048));
    // Qt's screen at a corner is the one whose root rectangle starts there.
    EXPECT_EQ(desktop.screenStartingAt({1280, 0})->ratio(), 2);
    EXPECT_FALSE(desktop.screenStartingAt({640, 0}));
}

TEST(DesktopScales, aPointOffEveryScreenBelongsToTheNearest) {
    const DesktopScales desktop = mixedDesktop();
    // Below the left screen, which is shorter: the left screen is nearer than the right one only within its column.
    EXPECT_EQ(desktop.ratioAtDevice({100, 1500}), 1);
    EXPECT_EQ(desktop.ratioAtDevice({1270, 1500}), 2);
    EXPECT_EQ(desktop.ratioAtDevice({-50, -50}), 1);
    EXPECT_EQ(desktop.ratioAtDevice({9000, 10}), 2);
    // Qt's logical desktop has a gap where the right screen's device pixels are not its units.
    EXPECT_EQ(desktop.screenAtLogical({2400, 100})->device().x(), 1280);
}

TEST(DesktopScales, withoutScreensNothingIsScaled) {
    const DesktopScales none;
    EXPECT_EQ(none.ratioAtDevice({10, 10}), 1);
    EXPECT_EQ(none.toLogical({10, 20}), QPointF(10, 20));
    EXPECT_FALSE(none.screenAtDevice({10, 10}));
    EXPECT_TRUE(none.deviceBounds().isEmpty());
}

} // namespace

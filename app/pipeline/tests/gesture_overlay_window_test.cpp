#include "pipeline/gesture_overlay_window.h"

#include "foundation/manual_scheduler.h"
#include "pellum/gesture_overlay_view.h"
#include "pellum/testing/stub_gesture_recognizer.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using pellum::GestureDirection;

// The right-hand screen of a desktop at 200 %: 1280 x 1024 device pixels from (1280, 0), which Qt shows as 640 x 512
// units from the same corner. A stroke drawn down, 600 device pixels right of the screen's edge.
class ScaledOverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        pellum::GestureOverlayState stroke;
        stroke.isOverlayVisible = true;
        stroke.gestureDirections = {GestureDirection::down};
        stroke.normalizedDirectionPoints = {{1880, 40}, {1880, 560}};
        stroke.points = stroke.normalizedDirectionPoints;
        state = stroke;
    }

    const x11support::ScreenScale screen{QRect(1280, 0, 1280, 1024), 2};
    foundation::ManualScheduler scheduler;
    pellum::testing::StubGestureRecognizer recognizer;
    pellum::GestureOverlayState state;
};

TEST_F(ScaledOverlayWindowTest, RootCoordinatesBecomeTheScreensUnits) {
    const QTransform map = GestureOverlayWindow::deviceToLogical(screen);
    EXPECT_EQ(map.map(QPointF(1280, 0)), QPointF(1280, 0));
    EXPECT_EQ(map.map(QPointF(1880, 600)), QPointF(1580, 300));
    EXPECT_EQ(map.map(QPointF(2560, 1024)), QPointF(1920, 512));
}

TEST_F(ScaledOverlayWindowTest, TheTranslucentWindowDrawsTheStrokeUnderThePointer) {
    GestureOverlayWindow window(recognizer, screen, 512, pellum::GestureOverlayDependencies(scheduler, 1.0 / 60),
                                GestureOverlayWindow::Transparency::translucent);
    EXPECT_EQ(window.geometry(), QRect(1280, 0, 640, 512));
    recognizer.publish(state);
    const auto *view = window.findChild<pellum::GestureOverlayView *>();
    ASSERT_NE(view, nullptr);
    // 300 units in, from 20 to 280 units down; the line keeps its width of 4 units.
    EXPECT_EQ(view->strokeBounds(), QRect(QPoint(296, 16), QPoint(303, 283)));
}

TEST_F(ScaledOverlayWindowTest, TheShapedWindowIsShapedWhereThePointerDrew) {
    GestureOverlayWindow window(recognizer, screen, 512, pellum::GestureOverlayDependencies(scheduler, 1.0 / 60),
                                GestureOverlayWindow::Transparency::shaped);
    const QRegion region = window.strokeRegion(state, pellum::GestureOverlayStyle{Qt::blue, 4, 1});
    EXPECT_TRUE(region.contains(QPoint(300, 150)));
    EXPECT_FALSE(region.contains(QPoint(310, 150)));
    // Line, round caps and the shape's margin: a few units around the drawn points at most.
    const QRect bounds = region.boundingRect();
    EXPECT_GE(bounds.left(), 300 - 6);
    EXPECT_LE(bounds.right(), 300 + 6);
    EXPECT_GE(bounds.top(), 20 - 6);
    EXPECT_LE(bounds.bottom(), 280 + 6);
}

} // namespace
} // namespace sorvel

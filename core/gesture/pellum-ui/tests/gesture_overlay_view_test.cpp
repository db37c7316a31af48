#include "pellum/gesture_overlay_view.h"

#include "foundation/manual_scheduler.h"

#include "pellum/testing/stub_gesture_recognizer.h"
#include "test_artifacts.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>

using namespace pellum;
using pellum::testing::StubGestureRecognizer;
using namespace std::chrono_literals;

namespace {

using D = GestureDirection;

GestureOverlayState visibleStroke(QList<GestureDirection> directions, QList<GesturePoint> corners) {
    GestureOverlayState overlay;
    overlay.isOverlayVisible = true;
    overlay.points = corners;
    overlay.gestureDirections = std::move(directions);
    overlay.normalizedDirectionPoints = std::move(corners);
    return overlay;
}

class GestureOverlayViewTest : public ::testing::Test {
protected:
    std::unique_ptr<GestureOverlayView> makeView(QPointF origin = {0, 0}, qreal maxScreenBottom = 300) {
        auto view = std::make_unique<GestureOverlayView>(recognizer, origin, maxScreenBottom,
                                                         GestureOverlayDependencies(scheduler, 1.0 / 60));
        view->resize(400, 300);
        return view;
    }

    // What the view paints on its whole area.
    static QImage frame(GestureOverlayView &view) {
        QImage image = transparentImage(view.width(), view.height());
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    foundation::ManualScheduler scheduler;
    StubGestureRecognizer recognizer;
};

TEST_F(GestureOverlayViewTest, HiddenOverlayDrawsNothingAndItsTimelineWaits) {
    auto view = makeView();
    EXPECT_TRUE(view->isTimelinePaused());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // Points left over from the last stroke are not drawn once the overlay is hidden.
    auto leftover = visibleStroke({D::right}, {{50, 100}, {350, 100}});
    leftover.isOverlayVisible = false;
    recognizer.publish(leftover);
    EXPECT_TRUE(view->isTimelinePaused());
    EXPECT_TRUE(isBlank(frame(*view)));
}

TEST_F(GestureOverlayViewTest, AShownStrokeIsRedrawnOncePerIntervalAtMostAndOnlyWhenItChanged) {
    auto view = makeView();
    recognizer.publish(visibleStroke({D::right}, {{50, 100}, {350, 100}}));
    EXPECT_FALSE(view->isTimelinePaused());
    // The first frame is drawn at once; a stroke held still asks for nothing.
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // The changes of one interval are drawn together, one interval after the first of them.
    recognizer.publish(visibleStroke({D::right}, {{50, 100}, {360, 100}}));
    recognizer.publish(visibleStroke({D::right, D::down}, {{50, 100}, {350, 100}, {350, 250}}));
    EXPECT_EQ(scheduler.pendingCount(), 1);
    EXPECT_EQ(scheduler.nextDelay(),
              std::chrono::duration_cast<foundation::Duration>(std::chrono::duration<double>(1.0 / 60)));
    EXPECT_EQ(scheduler.advance(1s), 1);

    recognizer.publish(visibleStroke({D::right, D::down}, {{50, 100}, {350, 100}, {350, 260}}));
    GestureOverlayState hidden;
    recognizer.publish(hidden);
    EXPECT_TRUE(view->isTimelinePaused());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(scheduler.advance(1s), 0);
}

TEST_F(GestureOverlayViewTest, PaintsTheStrokeOnlyWhenItCanBeDrawn) {
    auto view = makeView();

    // Visible with corners but without raw points: nothing.
    auto noRawPoints = visibleStroke({D::right}, {{50, 100}, {350, 100}});
    noRawPoints.points.clear();
    recognizer.publish(noRawPoints);
    EXPECT_TRUE(isBlank(frame(*view)));

    // One vertex and no direction: nothing.
    recognizer.publish(visibleStroke({}, {{50, 100}}));
    EXPECT_TRUE(isBlank(frame(*view)));

    // Corners that do not number one more than the directions: nothing.
    auto mismatched = visibleStroke({D::right, D::down}, {{50, 100}, {350, 100}});
    recognizer.publish(mismatched);
    EXPECT_TRUE(isBlank(frame(*view)));

    // Two vertices and one direction right: a horizontal line at the second vertex's height.
    recognizer.publish(visibleStroke({D::right}, {{50, 90}, {350, 100}}));
    const QImage image = frame(*view);
    EXPECT_TRUE(isPainted(image, 60, 100));
    EXPECT_TRUE(isPainted(image, 340, 100));
    EXPECT_TRUE(isTransparent(image, 60, 90));
    EXPECT_TRUE(isTransparent(image, 200, 200));
}

TEST_F(GestureOverlayViewTest, RepaintsOnlyWhereTheStrokeIs) {
    auto view = makeView();
    EXPECT_TRUE(view->strokeBounds().isEmpty());

    recognizer.publish(visibleStroke({D::right, D::down}, {{50, 100}, {350, 104}, {352, 250}}));
    // The corners' box, widened by half the line width and a little for the anti-aliased edge.
    EXPECT_EQ(view->strokeBounds(), QRect(QPoint(46, 96), QPoint(355, 253)));
    const QImage image = frame(*view);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isTransparent(image, x, y)) {
                ASSERT_TRUE(view->strokeBounds().contains(x, y)) << x << ',' << y;
            }
        }
    }

    GestureOverlayState hidden;
    recognizer.publish(hidden);
    EXPECT_TRUE(view->strokeBounds().isEmpty());
}

TEST_F(GestureOverlayViewTest, PlacesTheStrokeByTheWindowsGeometry) {
    // A window 400 x 300 whose top-left corner lies at (1440, 200) of a desktop whose points grow downward.
    const qreal maxScreenBottom = 1000;
    const QPointF origin = GestureOverlayView::windowOriginForGeometry(QRectF(1440, 200, 400, 300), maxScreenBottom);
    EXPECT_EQ(origin, QPointF(1440, 500));
    auto view = makeView(origin, maxScreenBottom);
    recognizer.publish(visibleStroke({D::down}, {{1500, 220}, {1500, 480}}));
    const QImage image = frame(*view);
    EXPECT_TRUE(isPainted(image, 60, 150));
    EXPECT_TRUE(isTransparent(image, 100, 150));
}

TEST_F(GestureOverlayViewTest, MapsDevicePointsOntoAScaledWindow) {
    // A screen at twice the density whose device origin is (1280, 0): Qt lays the window out at (1280, 0) with half
    // the size, and a point 600 device pixels right of the screen's edge lies 300 units into the window.
    const qreal maxScreenBottom = 300;
    auto view = makeView(GestureOverlayView::windowOriginForGeometry(QRectF(1280, 0, 400, 300), maxScreenBottom),
                         maxScreenBottom);
    view->setPointTransform(QTransform(0.5, 0, 0, 0.5, 640, 0));
    recognizer.publish(visibleStroke({D::down}, {{1880, 40}, {1880, 560}}));
    const QImage image = frame(*view);
    EXPECT_TRUE(isPainted(image, 300, 150));
    EXPECT_TRUE(isTransparent(image, 300, 10));
    // The line keeps its width in the window's units.
    EXPECT_TRUE(isPainted(image, 301, 150));
    EXPECT_TRUE(isTransparent(image, 304, 150));
    EXPECT_EQ(view->strokeBounds(), QRect(QPoint(296, 16), QPoint(303, 283)));
}

TEST_F(GestureOverlayViewTest, ReleasingTheViewEndsItsSubscriptionAndItsTimeline) {
    auto view = makeView();
    recognizer.publish(visibleStroke({D::right}, {{50, 100}, {350, 100}}));
    recognizer.publish(visibleStroke({D::right}, {{50, 100}, {360, 100}}));
    EXPECT_EQ(recognizer.observerCount(), 1u);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    view.reset();
    EXPECT_EQ(recognizer.observerCount(), 0u);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(GestureOverlayViewTest, WritesOneOverlayFrame) {
    auto view = makeView({0, 0}, 300);
    // A stroke as the recogniser publishes it, with the drift of a hand: right, down, left, up, then back down.
    recognizer.publish(visibleStroke({D::right, D::down, D::left, D::up, D::down},
                                     {{40, 60}, {300, 64}, {306, 220}, {120, 226}, {116, 120}, {118, 270}}));
    const QImage image = frame(*view);
    EXPECT_TRUE(isPainted(image, 150, 64));
    EXPECT_TRUE(isTransparent(image, 20, 20));
    EXPECT_FALSE(writeTestArtifact(image, QStringLiteral("overlay-frame.png")).isEmpty());
}

} // namespace

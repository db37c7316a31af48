#include "pellum/gesture_overlay_renderer.h"

#include "foundation/manual_scheduler.h"

#include "pellum/gesture_stroke_pen.h"
#include "test_artifacts.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace pellum;

namespace {

using D = GestureDirection;

// Answers a fixed style and counts how often it was asked.
class FixedStyleProvider final : public GestureOverlayStyleProviding {
public:
    explicit FixedStyleProvider(GestureOverlayStyle style) : m_style(std::move(style)) {}
    GestureOverlayStyle currentStyle() override {
        ++calls;
        return m_style;
    }
    int calls = 0;

private:
    GestureOverlayStyle m_style;
};

class GestureOverlayRendererTest : public ::testing::Test {
protected:
    // Renders into a transparent 200 x 200 canvas of a window at `origin` (y up) under a top edge of 200.
    QImage render(const GestureOverlayDependencies &dependencies, QList<GestureDirection> directions,
                  QList<QPointF> points, QPointF origin = {0, 0}, qreal maxScreenBottom = 200) {
        QImage image = transparentImage(200, 200);
        QPainter painter(&image);
        GestureOverlayRenderer(dependencies)
            .render({&painter, QSizeF(200, 200), origin, maxScreenBottom, std::move(directions), std::move(points)});
        return image;
    }

    foundation::ManualScheduler scheduler;
    GestureOverlayDependencies defaults{scheduler, 1.0 / 60};
};

TEST_F(GestureOverlayRendererTest, DefaultStyleStrokesFourPointsOfSystemBlue) {
    const auto style = DefaultGestureOverlayStyleProvider().currentStyle();
    EXPECT_EQ(style.color, QColor(0, 122, 255));
    EXPECT_EQ(style.lineWidth, 4);
    EXPECT_EQ(style.cornerScale, 1);

    // One leg right: the start is squared to the second vertex's height, so the line runs along y = 60.
    const QImage image = render(defaults, {D::right}, {{20, 50}, {180, 60}});
    for (int x = 25; x <= 175; x += 10) {
        ASSERT_TRUE(isPainted(image, x, 60)) << x;
        EXPECT_EQ(image.pixelColor(x, 60).rgb(), QColor(0, 122, 255).rgb()) << x;
        EXPECT_TRUE(isPainted(image, x, 59)) << x;
        EXPECT_TRUE(isTransparent(image, x, 64)) << x;
        EXPECT_TRUE(isTransparent(image, x, 55)) << x;
    }
    EXPECT_TRUE(isTransparent(image, 100, 100));
    EXPECT_TRUE(isTransparent(image, 10, 60));
    EXPECT_TRUE(isTransparent(image, 190, 60));
}

TEST_F(GestureOverlayRendererTest, DrawsNothingWithoutMatchingCornersOrDirections) {
    auto provider = std::make_shared<FixedStyleProvider>(GestureOverlayStyle{Qt::red, 4, 1});
    const GestureOverlayDependencies dependencies(scheduler, 1.0 / 60, provider);

    EXPECT_TRUE(isBlank(render(dependencies, {D::right, D::down}, {{0, 0}, {100, 0}})));
    EXPECT_EQ(provider->calls, 0);
    // One vertex without a direction passes the count check, so the style is asked, but there is no stroke.
    EXPECT_TRUE(isBlank(render(dependencies, {}, {{50, 50}})));
    EXPECT_EQ(provider->calls, 1);
}

TEST_F(GestureOverlayRendererTest, MovesDesktopPointsIntoTheWindow) {
    using Input = GestureOverlayRenderer::RenderInput;
    // Origin at the top of the desktop: points stay where they are.
    EXPECT_EQ(GestureOverlayRenderer::canvasPoints(Input{nullptr, {1440, 900}, {0, 0}, 900, {}, {{100, 200}}}),
              QList<QPointF>{QPointF(100, 200)});
    // The same stroke in the window to the right is shifted left by that window's x.
    EXPECT_EQ(GestureOverlayRenderer::canvasPoints(Input{nullptr, {1440, 900}, {1440, 0}, 900, {}, {{1540, 200}}}),
              QList<QPointF>{QPointF(100, 200)});
    // A window whose top edge lies 300 below the desktop's top.
    EXPECT_EQ(GestureOverlayRenderer::canvasPoints(Input{nullptr, {800, 600}, {0, 100}, 1000, {}, {{10, 310}}}),
              QList<QPointF>{QPointF(10, 10)});

    const QImage shifted = render(defaults, {D::down}, {{1500, 20}, {1500, 180}}, {1440, 0}, 200);
    EXPECT_TRUE(isPainted(shifted, 60, 100));
    EXPECT_TRUE(isTransparent(shifted, 100, 100));
}

TEST_F(GestureOverlayRendererTest, TheStyleOfTheMomentSetsColourWidthAndCorners) {
    auto provider = std::make_shared<FixedStyleProvider>(GestureOverlayStyle{Qt::red, 10, 1.5});
    const GestureOverlayDependencies dependencies(scheduler, 1.0 / 60, provider);
    const QList<GestureDirection> directions{D::right, D::down};
    const QList<QPointF> points{{20, 20}, {180, 20}, {180, 180}};

    const QImage image = render(dependencies, directions, points);
    EXPECT_EQ(provider->calls, 1);
    EXPECT_EQ(image.pixelColor(60, 20).rgb(), QColor(Qt::red).rgb());
    EXPECT_TRUE(isPainted(image, 60, 24));
    EXPECT_TRUE(isTransparent(image, 60, 27));

    // The corners follow the style's corner scale: the frame is exactly the path of a builder with scale 1.5.
    auto strokeOf = [&](qreal cornerScale) {
        QImage expected = transparentImage(200, 200);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(gestureStrokePen(Qt::red, 10));
        const DefaultGesturePathBuilder builder(cornerScale,
                                                std::make_shared<DefaultGestureSegmentGeometryCalculator>());
        painter.drawPath(builder.path(directions, points, squaredStart(directions, points)));
        return expected;
    };
    EXPECT_EQ(image, strokeOf(1.5));
    EXPECT_NE(image, strokeOf(1));
}

TEST_F(GestureOverlayRendererTest, StrokePathIsThePathItStrokes) {
    const GestureOverlayRenderer renderer(defaults);
    GestureOverlayRenderer::RenderInput input{nullptr, {200, 200},          {100, 0},
                                              200,     {D::right, D::down}, {{120, 20}, {280, 20}, {280, 180}}};
    const DefaultGesturePathBuilder builder(1.2, std::make_shared<DefaultGestureSegmentGeometryCalculator>());
    const QList<QPointF> canvas{{20, 20}, {180, 20}, {180, 180}};
    EXPECT_EQ(renderer.strokePath(input, 1.2), builder.path(input.directions, canvas, {20, 20}));

    input.directionPoints.removeLast();
    EXPECT_TRUE(renderer.strokePath(input, 1).isEmpty());
}

} // namespace

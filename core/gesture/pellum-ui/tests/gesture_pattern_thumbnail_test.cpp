/*
 * Checks how a gesture pattern is fitted into a small frame and painted. The tests follow the
 * picture through its stages: fitted vertices, the stroke path built from them, the arrowhead on
 * the last step, and finally the pixels, both from the thumbnail itself and through the widget
 * that shows it. The helper `thumbnail` fixes colour and corner scale so that a test names only
 * what it varies. The arrow names of the directions are checked here too, and one test writes a
 * sheet of sample pictures.
 */
#include "pellum/gesture_direction_system_image.h"
#include "pellum/gesture_path_builder.h"
#include "pellum/gesture_pattern_thumbnail.h"
#include "pellum/gestures_image_view.h"

#include "test_artifacts.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace pellum;

namespace {

using D = GestureDirection;

// The corner scale is fixed at 1; tests that rebuild the path with their own builder must use the
// same value.
GesturePatternThumbnail thumbnail(QList<GestureDirection> pattern, qreal width = 40, qreal height = 40,
                                  bool arrowheads = true, qreal lineWidth = 4) {
    return GesturePatternThumbnail(std::move(pattern), width, height, lineWidth, Qt::black, 1, arrowheads);
}

void expectPointsNear(const QList<QPointF> &actual, const QList<QPointF> &expected) {
    // A fatal assertion leaves only this helper, but that is enough to keep `expected.at(i)` in
    // range when the sizes differ.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual.at(i).x(), expected.at(i).x(), 1e-9) << i;
        EXPECT_NEAR(actual.at(i).y(), expected.at(i).y(), 1e-9) << i;
    }
}

// `canvas` serves both as the thumbnail's own size and as the size the vertices are fitted to.
struct FitCase {
    const char *name;
    QList<GestureDirection> pattern;
    QSizeF canvas;
    QList<QPointF> expected;
};

void PrintTo(const FitCase &fitCase, std::ostream *out) {
    *out << fitCase.name;
}

class ThumbnailFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ThumbnailFitTest, ScalesUniformlyAndCentres) {
    const auto &c = GetParam();
    expectPointsNear(thumbnail(c.pattern, c.canvas.width(), c.canvas.height()).fittedVertices(c.canvas), c.expected);
}

// The numbers rest on a padding of 6 at each side for a line width of 4. A frame of 40 leaves 28,
// so "RightDown" runs from 6 to 34 both ways. In the 46 x 32 frame two diagonal steps share a
// width of 34, 17 each, which is less than the 20 the height would allow, so the width decides.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ThumbnailFitTest,
    ::testing::Values(
        // A straight pattern has no height; its span counts as 1, so the width decides the scale (2.8) and the
        // line sits 1.4 above the middle.
        FitCase{"Right", {D::right}, {40, 40}, {{6, 18.6}, {34, 18.6}}},
        FitCase{"RightDown", {D::right, D::down}, {40, 40}, {{6, 6}, {34, 6}, {34, 34}}},
        // The wide frame leaves room at the sides: the height decides (scale 5.6).
        FitCase{"UpInAWideFrame", {D::up}, {112, 68}, {{53.2, 62}, {53.2, 6}}},
        // A frame smaller than its padding still draws, at 1 / span, centred.
        FitCase{"RightInATinyFrame", {D::right}, {10, 10}, {{4.5, 4.95}, {5.5, 4.95}}},
        // Diagonal steps keep their 45 degrees: each moves 17 across and 17 down or up.
        FitCase{"DownRightThenUpRight", {D::downRight, D::upRight}, {46, 32}, {{6, 7.5}, {23, 24.5}, {40, 7.5}}}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

// Without an offset both legs would lie on one line and the picture would look like a single step.
// The patterns include reversals at the start, at the end and twice in a row.
TEST(ThumbnailTest, AStepStraightBackIsDrawnBesideTheWayOut) {
    const qreal lineWidth = 4;
    const QList<QList<GestureDirection>> patterns{
        {D::up, D::down},          {D::down, D::up},           {D::left, D::right},     {D::right, D::left},
        {D::upRight, D::downLeft}, {D::right, D::up, D::down}, {D::up, D::down, D::up},
    };
    for (const auto &pattern : patterns) {
        SCOPED_TRACE(::testing::PrintToString(pattern.size()) + " steps, first " +
                     ::testing::PrintToString(static_cast<int>(pattern.first())));
        const auto drawn = thumbnail(pattern, 40, 40, true, lineWidth);
        const auto vertices = drawn.fittedVertices({40, 40});
        for (qsizetype i = 1; i + 1 < vertices.size(); ++i) {
            const QPointF out = vertices.at(i) - vertices.at(i - 1);
            const QPointF back = vertices.at(i + 1) - vertices.at(i);
            // A dot product of zero or more means that this step does not turn back, so there is
            // nothing to keep apart.
            if (out.x() * back.x() + out.y() * back.y() >= 0) {
                continue;
            }
            // The way back's end lies beside the line of the way out, more than a stroke's width from it.
            const QPointF fromStart = vertices.at(i + 1) - vertices.at(i - 1);
            // The cross product divided by the length of `out` is the distance of the far end from
            // the line of the way out. With `out` (10, 0) and `back` (-10, 9), `fromStart` is (0,
            // 9) and the distance is 90 / 10 = 9, above the limit of 8.
            const qreal apart =
                std::abs(out.x() * fromStart.y() - out.y() * fromStart.x()) / std::hypot(out.x(), out.y());
            EXPECT_GT(apart, 2 * lineWidth) << "step " << i;
        }
        // The path itself has room between its two legs: its bounding box is wider than one stroke across them.
        const auto box = drawn.strokePath({40, 40}).boundingRect();
        // The box encloses the centre line without the pen's width. Legs 8 apart with a stroke of
        // 4 still leave 4 clear between them.
        EXPECT_GT(std::min(box.width(), box.height()), 2 * lineWidth);
        for (const auto &vertex : vertices) {
            EXPECT_TRUE(QRectF(0, 0, 40, 40).contains(vertex));
        }
    }
}

TEST(ThumbnailTest, AWideStrokeKeepsItsWholeWidthInsideTheFrame) {
    // The widest stroke the settings allow, in the settings' preview frame: the stroke is never cut at the edges.
    for (const QList<GestureDirection> &pattern :
         {QList<GestureDirection>{D::right, D::down}, QList<GestureDirection>{D::up, D::right, D::down}}) {
        const auto wide = thumbnail(pattern, 112, 68, false, 16);
        // Half of the line width, 8, is added on each side because the path's box covers only its
        // centre line.
        const QRectF drawn = wide.strokePath({112, 68}).boundingRect().adjusted(-8, -8, 8, 8);
        EXPECT_TRUE(QRectF(0, 0, 112, 68).contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    }
}

// Wings of 10 at 30 degrees reach 8.66 back and 5 across. From the tip (34, 18.6) they end near
// (25.34, 23.6) and (25.34, 13.6), with the tip between them in the list, so the three points can
// be drawn as one line.
TEST(ThumbnailTest, ArrowheadPointsAlongTheLastStep) {
    const auto head = thumbnail({D::right}).arrowhead({40, 40});
    ASSERT_TRUE(head.has_value());
    // Line width 4: wings 10 points back at 30 degrees either side of the leftward axis.
    const QPointF tip(34, 18.6);
    EXPECT_EQ(head->at(1), tip);
    const double along = 10 * std::cos(std::numbers::pi / 6);
    const double across = 10 * std::sin(std::numbers::pi / 6);
    EXPECT_NEAR(head->at(0).x(), tip.x() - along, 1e-9);
    EXPECT_NEAR(head->at(0).y(), tip.y() + across, 1e-9);
    EXPECT_NEAR(head->at(2).x(), tip.x() - along, 1e-9);
    EXPECT_NEAR(head->at(2).y(), tip.y() - across, 1e-9);

    // Thin lines still get wings of 4 points.
    const auto thin = thumbnail({D::down}, 40, 40, true, 1).arrowhead({40, 40});
    ASSERT_TRUE(thin.has_value());
    EXPECT_NEAR(std::hypot(thin->at(0).x() - thin->at(1).x(), thin->at(0).y() - thin->at(1).y()), 4, 1e-9);

    // There is no arrowhead when it is switched off, nor for an empty pattern, which has no last
    // step to point along.
    EXPECT_FALSE(thumbnail({D::right}, 40, 40, false).arrowhead({40, 40}).has_value());
    EXPECT_FALSE(thumbnail({}).arrowhead({40, 40}).has_value());
}

// Compares whole paths, so the thumbnail has to square its start and round its corners as the
// stroke builder does.
TEST(ThumbnailTest, StrokeIsTheRoundedPathOfTheFittedVertices) {
    const auto pattern = QList<GestureDirection>{D::right, D::down};
    const auto picture = thumbnail(pattern);
    const auto vertices = picture.fittedVertices({40, 40});
    const DefaultGesturePathBuilder builder(1, std::make_shared<DefaultGestureSegmentGeometryCalculator>());
    EXPECT_EQ(picture.strokePath({40, 40}), builder.path(pattern, vertices, squaredStart(pattern, vertices)));
}

TEST(ThumbnailTest, EmptyPatternDrawsNothing) {
    const auto picture = thumbnail({});
    EXPECT_TRUE(picture.fittedVertices({40, 40}).isEmpty());
    EXPECT_TRUE(isBlank(picture.image()));
}

TEST(ThumbnailTest, ImagePaintsTheStrokeAndTheArrowhead) {
    const QImage image = thumbnail({D::right}).image();
    ASSERT_EQ(image.size(), QSize(40, 40));
    // The line lies at y = 18.6 and its width of 4 covers about 16.6 to 20.6, so row 18 is inside
    // it and row 30 far outside.
    EXPECT_TRUE(isPainted(image, 20, 18));
    EXPECT_TRUE(isTransparent(image, 20, 30));
    // A wing reaches below the line near its end.
    EXPECT_TRUE(isPainted(image, 29, 22));
    // The mirror image of the wing's pixel, at the start of the line, where no arrowhead belongs.
    EXPECT_TRUE(isTransparent(image, 11, 22));
}

TEST(GesturesImageViewTest, HasTheFrameSizeAndPaintsCentred) {
    GesturesImageView view({D::right, D::down}, 46, 32, 2, Qt::black, 1, true);
    EXPECT_EQ(view.size(), QSize(46, 32));
    EXPECT_EQ(view.thumbnail().pattern(), (QList<GestureDirection>{D::right, D::down}));

    QImage painted = transparentImage(46, 32);
    // Leaving out DrawWindowBackground keeps the canvas transparent around the stroke; a filled
    // background would make the comparison with `image()` fail.
    view.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(painted, view.thumbnail().image());
}

TEST(SystemImageTest, NamesTheArrowOfEveryDirection) {
    // Listed in the order of `index(direction)`, which picks the entry, so a change to that order
    // has to be made here as well.
    const QStringList expected{
        QStringLiteral("arrow.up"),        QStringLiteral("arrow.down"),       QStringLiteral("arrow.left"),
        QStringLiteral("arrow.right"),     QStringLiteral("arrow.up.left"),    QStringLiteral("arrow.up.right"),
        QStringLiteral("arrow.down.left"), QStringLiteral("arrow.down.right"),
    };
    for (const auto direction : allGestureDirections) {
        EXPECT_EQ(systemImage(direction), expected.at(index(direction)));
    }
}

TEST(ThumbnailTest, WritesASheetOfThumbnails) {
    const QList<QList<GestureDirection>> patterns{
        {D::right},
        {D::right, D::down},
        {D::down, D::right, D::up},
        {D::left, D::up},
        {D::up, D::down},
        {D::right, D::left},
        {D::downRight, D::upRight},
        {D::left, D::down, D::right, D::up},
        {D::up, D::left, D::down, D::right, D::up},
    };
    const int cell = 112;
    // Nine patterns in three columns fill three rows. A tenth would start at y = 204, just below
    // the sheet, and be lost.
    const int rows = 3;
    QImage sheet(cell * 3, 68 * rows, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        const GesturePatternThumbnail picture(patterns.at(i), 112, 68, 3, QColor(0, 122, 255), 1, true);
        // Translations add up, so each picture starts again from the sheet's own origin. Picture 5
        // goes to column 2, row 1, at (224, 68).
        painter.save();
        painter.translate((i % 3) * cell, (i / 3) * 68);
        picture.paint(painter, QSizeF(112, 68));
        painter.restore();
    }
    // Painting must be finished before the image is handed on to be written.
    painter.end();
    EXPECT_FALSE(writeTestArtifact(sheet, QStringLiteral("thumbnails.png")).isEmpty());
}

} // namespace

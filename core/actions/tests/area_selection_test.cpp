#include "area_selection_overlay.h"

#include <gtest/gtest.h>

#include <optional>

namespace ordane {
namespace {

struct DragCase {
    const char *name;
    QPointF press;
    QPointF release;
    std::optional<QRect> area;
};

class AreaSelectionDrags : public ::testing::TestWithParam<DragCase> {};

// The edges of a drag in device pixels; at a fractional scale they can fall halfway between two pixels.
TEST_P(AreaSelectionDrags, answerWithTheWholePixelsBetweenPressAndRelease) {
    const DragCase &c = GetParam();
    std::optional<std::optional<QRect>> answer;
    AreaSelection selection(QImage(), QRect(-1280, 0, 3840, 1024), [&](std::optional<QRect> area) { answer = area; });
    selection.press(c.press);
    selection.move((c.press + c.release) / 2);
    selection.release(c.release);
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(*answer, c.area) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AreaSelectionDrags,
    ::testing::Values(DragCase{"a drag between whole pixels", {200, 150}, {1000, 700}, QRect(200, 150, 800, 550)},
                      DragCase{"a drag up and to the left", {1000, 700}, {200, 150}, QRect(200, 150, 800, 550)},
                      // The same 3 pixel span, once right of the root origin and once across it.
                      DragCase{"halfway edges right of the origin", {1.5, 10}, {4.5, 20}, QRect(2, 10, 3, 10)},
                      DragCase{"halfway edges across the origin", {-1.5, 10}, {1.5, 20}, QRect(-1, 10, 3, 10)},
                      DragCase{"halfway edges left of the origin", {-601.5, 10}, {-598.5, 20}, QRect(-601, 10, 3, 10)},
                      DragCase{"a click is no area", {300, 300}, {300.4, 300.4}, std::nullopt}),
    [](const ::testing::TestParamInfo<DragCase> &info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace ordane

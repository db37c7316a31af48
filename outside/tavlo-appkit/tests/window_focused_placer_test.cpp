#include "tavlo/window_focused_placer.h"

#include <gtest/gtest.h>

namespace {

using namespace tavlo;

// Two screens side by side in the placement space (y up), each with a 24-pixel panel at its top.
struct FakeDesktop final : FocusedWindowDesktop {
    std::optional<FocusedWindow> window = FocusedWindow{7, Rect(100, 200, 400, 300), std::nullopt};
    QList<WindowScreen> screenList{
        {std::nullopt, Rect(1280, 0, 1280, 1024), Rect(1280, 0, 1280, 1000), false},
        {std::nullopt, Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000), true},
    };
    QList<Rect> frames;
    // The screen on the right at 200 %.
    double rightScale = 1;
    // What the window manager answers to every new frame.
    std::optional<WindowFocusedFrameError> answer;

    std::optional<FocusedWindow> focusedWindow() override { return window; }
    double pointScale(const WindowScreen &screen) override { return screen.frame.origin.x >= 1280 ? rightScale : 1; }
    QList<WindowScreen> screens() override { return screenList; }
    void setFrame(const FocusedWindow &target, const Rect &frame, PlacementAnswer answered) override {
        EXPECT_EQ(target.id, 7u);
        frames.append(frame);
        answered(answer);
    }
};

// An answer that must come: the placer hands the window manager's answer on.
struct Answers {
    QList<std::optional<WindowFocusedFrameError::Kind>> kinds;
    PlacementAnswer take() {
        return [this](std::optional<WindowFocusedFrameError> error) {
            kinds.append(error ? std::optional(error->kind()) : std::nullopt);
        };
    }
};
const auto ignored = [](std::optional<WindowFocusedFrameError>) {};

TEST(WindowFocusedPlacer, placesOnTheVisibleFrameOfTheFocusedScreen) {
    FakeDesktop desktop;
    WindowFocusedPlacer placer(desktop);
    placer.apply(WindowPlacement::leftHalf(), WindowScreenRef::focused(), WindowScreenBounds::visible, 0, ignored);
    placer.apply(WindowPlacement::topHalf(), WindowScreenRef::focused(), WindowScreenBounds::visible, 0, ignored);
    placer.apply(WindowPlacement::maximize(), WindowScreenRef::screenIndex(1), WindowScreenBounds::full, 10, ignored);
    ASSERT_EQ(desktop.frames.size(), 3);
    EXPECT_EQ(desktop.frames[0], Rect(0, 0, 640, 1000));
    // y grows upward: the top half starts at the middle of the visible frame.
    EXPECT_EQ(desktop.frames[1], Rect(0, 500, 1280, 500));
    EXPECT_EQ(desktop.frames[2], Rect(1290, 10, 1260, 1004));
}

// The inset is set in points: on a screen at 200 % it is twice as many pixels.
TEST(WindowFocusedPlacer, theInsetIsInPointsOfTheChosenScreen) {
    FakeDesktop desktop;
    desktop.rightScale = 2;
    WindowFocusedPlacer placer(desktop);
    placer.apply(WindowPlacement::maximize(), WindowScreenRef::screenIndex(1), WindowScreenBounds::full, 10, ignored);
    placer.apply(WindowPlacement::maximize(), WindowScreenRef::screenIndex(0), WindowScreenBounds::full, 10, ignored);
    ASSERT_EQ(desktop.frames.size(), 2);
    EXPECT_EQ(desktop.frames[0], Rect(1300, 20, 1240, 984));
    EXPECT_EQ(desktop.frames[1], Rect(10, 10, 1260, 1004));
}

// A custom frame is taken as written while its middle is on a screen (even the other one); one that would put the
// window out of reach is fitted into the chosen screen's area instead.
TEST(WindowFocusedPlacer, keepsCustomFramesOnAScreen) {
    const struct {
        Rect custom;
        Rect expected;
    } cases[] = {
        {Rect(100, 100, 500, 400), Rect(100, 100, 500, 400)},     {Rect(1300, 20, 600, 500), Rect(1300, 20, 600, 500)},
        {Rect(90000, 90000, 500, 400), Rect(780, 600, 500, 400)}, {Rect(-5000, -7000, 500, 400), Rect(0, 0, 500, 400)},
        {Rect(1000, 100, 500, 400), Rect(1000, 100, 500, 400)},   {Rect(-400, 100, 500, 400), Rect(0, 100, 500, 400)},
        {Rect(-10, -10, 99999, 99999), Rect(0, 0, 1280, 1000)},
    };
    for (const auto &test : cases) {
        FakeDesktop desktop;
        WindowFocusedPlacer placer(desktop);
        placer.apply(WindowPlacement::custom(test.custom), WindowScreenRef::focused(), WindowScreenBounds::visible, 0,
                     ignored);
        ASSERT_EQ(desktop.frames.size(), 1);
        EXPECT_EQ(desktop.frames.first(), test.expected)
            << test.custom.origin.x << "," << test.custom.origin.y << " " << test.custom.size.width;
    }
}

TEST(WindowFocusedPlacer, movesBetweenScreensInDisplayOrder) {
    FakeDesktop desktop;
    WindowFocusedPlacer placer(desktop);
    placer.moveToScreen(WindowScreenCycle::next, true, ignored);
    placer.moveToScreen(WindowScreenCycle::previous, false, ignored);
    ASSERT_EQ(desktop.frames.size(), 2);
    EXPECT_EQ(desktop.frames[0].minX(), 1380);
    EXPECT_EQ(desktop.frames[0].size.width, 400);
    EXPECT_EQ(desktop.frames[1], Rect(1280 + 440, 350, 400, 300));
}

TEST(WindowFocusedPlacer, reportsWhyNothingWasPlaced) {
    FakeDesktop desktop;
    desktop.window.reset();
    WindowFocusedPlacer placer(desktop);
    try {
        placer.apply(WindowPlacement::maximize(), WindowScreenRef::main(), WindowScreenBounds::visible, 0, ignored);
        FAIL();
    } catch (const WindowFocusedFrameError &error) {
        EXPECT_EQ(error.kind(), WindowFocusedFrameError::Kind::noFocusedWindow);
    }
    desktop.window = FocusedWindow{7, Rect(0, 0, 10, 10), std::nullopt};
    desktop.screenList.clear();
    try {
        placer.moveToScreen(WindowScreenCycle::next, true, ignored);
        FAIL();
    } catch (const WindowFocusedFrameError &error) {
        EXPECT_EQ(error.kind(), WindowFocusedFrameError::Kind::noScreens);
    }
    EXPECT_TRUE(desktop.frames.isEmpty());
}

// A terminal sizes its client area in character cells (here 6 × 13 pixels on a base of 4 × 4) inside decorations
// of 2 × 24 pixels; the area is 1280 × 1000 with y growing upward.
struct StepsCase {
    const char *name;
    Rect frame;
    Rect expected;
};

class FrameFittingSizeSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(FrameFittingSizeSteps, endsOnTheEdgesItSharesWithTheArea) {
    const WindowSizeSteps steps{Size{4, 4}, Size{6, 13}, Size{2, 24}};
    EXPECT_EQ(frameFittingSizeSteps(GetParam().frame, Rect(0, 0, 1280, 1000), steps), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameFittingSizeSteps,
    ::testing::Values(
        // The right half ends on the screen's right edge; the step's remainder stays free between the halves.
        StepsCase{"rightHalf", Rect(640, 0, 640, 1000), Rect(644, 10, 636, 990)},
        StepsCase{"leftHalf", Rect(0, 0, 640, 1000), Rect(0, 10, 636, 990)},
        // Both edges of the area: the left and top ones are kept (the title bar stays in place), the rest stays free
        // at the right and bottom, less than a step.
        StepsCase{"maximize", Rect(0, 0, 1280, 1000), Rect(0, 10, 1278, 990)},
        StepsCase{"bottomHalf", Rect(0, 0, 1280, 500), Rect(0, 0, 1278, 496)},
        StepsCase{"topRight", Rect(640, 500, 640, 500), Rect(644, 504, 636, 496)},
        // A third is a fraction of a pixel wide: the frame is cut to whole pixels first.
        StepsCase{"rightThird", Rect(853.3333, 0, 426.6667, 1000), Rect(854, 10, 426, 990)},
        StepsCase{"awayFromTheEdges", Rect(100, 100, 500, 400), Rect(100, 108, 498, 392)},
        // A window already no larger than its base keeps its frame.
        StepsCase{"smallerThanTheBase", Rect(0, 0, 5, 20), Rect(0, 0, 5, 20)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowFocusedPlacer, fitsAWindowThatSizesInStepsToTheInsetArea) {
    FakeDesktop desktop;
    desktop.window->sizeSteps = WindowSizeSteps{Size{4, 4}, Size{6, 13}, Size{2, 24}};
    WindowFocusedPlacer placer(desktop);
    placer.apply(WindowPlacement::rightHalf(), WindowScreenRef::focused(), WindowScreenBounds::visible, 10, ignored);
    ASSERT_EQ(desktop.frames.size(), 1);
    // The area is (10, 10, 1260, 980): the frame ends on its right and top edges.
    EXPECT_EQ(desktop.frames[0].maxX(), 1270);
    EXPECT_EQ(desktop.frames[0].maxY(), 990);
    EXPECT_LT(1270 - desktop.frames[0].minX(), 630 + 0.5);
    EXPECT_GT(1270 - desktop.frames[0].minX(), 630 - 6);
}

TEST(WindowFocusedPlacer, handsOnTheWindowManagersAnswer) {
    FakeDesktop desktop;
    WindowFocusedPlacer placer(desktop);
    Answers answers;
    placer.apply(WindowPlacement::leftHalf(), WindowScreenRef::focused(), WindowScreenBounds::visible, 0,
                 answers.take());
    desktop.answer = WindowFocusedFrameError(WindowFocusedFrameError::Kind::refused);
    placer.moveToScreen(WindowScreenCycle::next, true, answers.take());
    EXPECT_EQ(answers.kinds, (QList<std::optional<WindowFocusedFrameError::Kind>>{
                                 std::nullopt, WindowFocusedFrameError::Kind::refused}));
}

} // namespace

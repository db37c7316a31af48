#include "tavlo/window_focused_placer.h"

#include <gtest/gtest.h>

namespace {

using namespace tavlo;

// Two screens side by side in the placement space (y up), each with a 24-pixel panel at its top.
struct FakeDesktop final : FocusedWindowDesktop {
    std::optional<FocusedWindow> window = FocusedWindow{7, Rect(100, 200, 400, 300)};
    QList<WindowScreen> screenList{
        {std::nullopt, Rect(1280, 0, 1280, 1024), Rect(1280, 0, 1280, 1000), false},
        {std::nullopt, Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000), true},
    };
    QList<Rect> frames;
    // The screen on the right at 200 %.
    double rightScale = 1;

    std::optional<FocusedWindow> focusedWindow() override { return window; }
    double pointScale(const WindowScreen &screen) override { return screen.frame.origin.x >= 1280 ? rightScale : 1; }
    QList<WindowScreen> screens() override { return screenList; }
    void setFrame(const FocusedWindow &target, const Rect &frame) override {
        EXPECT_EQ(target.id, 7u);
        frames.append(frame);
    }
};

TEST(WindowFocusedPlacer, placesOnTheVisibleFrameOfTheFocusedScreen) {
    FakeDesktop desktop;
    WindowFocusedPlacer placer(desktop);
    placer.apply(WindowPlacement::leftHalf(), WindowScreenRef::focused(), WindowScreenBounds::visible, 0);
    placer.apply(WindowPlacement::topHalf(), WindowScreenRef::focused(), WindowScreenBounds::visible, 0);
    placer.apply(WindowPlacement::maximize(), WindowScreenRef::screenIndex(1), WindowScreenBounds::full, 10);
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
    placer.apply(WindowPlacement::maximize(), WindowScreenRef::screenIndex(1), WindowScreenBounds::full, 10);
    placer.apply(WindowPlacement::maximize(), WindowScreenRef::screenIndex(0), WindowScreenBounds::full, 10);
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
        placer.apply(WindowPlacement::custom(test.custom), WindowScreenRef::focused(), WindowScreenBounds::visible, 0);
        ASSERT_EQ(desktop.frames.size(), 1);
        EXPECT_EQ(desktop.frames.first(), test.expected)
            << test.custom.origin.x << "," << test.custom.origin.y << " " << test.custom.size.width;
    }
}

TEST(WindowFocusedPlacer, movesBetweenScreensInDisplayOrder) {
    FakeDesktop desktop;
    WindowFocusedPlacer placer(desktop);
    placer.moveToScreen(WindowScreenCycle::next, true);
    placer.moveToScreen(WindowScreenCycle::previous, false);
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
        placer.apply(WindowPlacement::maximize(), WindowScreenRef::main(), WindowScreenBounds::visible, 0);
        FAIL();
    } catch (const WindowFocusedFrameError &error) {
        EXPECT_EQ(error.kind(), WindowFocusedFrameError::Kind::noFocusedWindow);
    }
    desktop.window = FocusedWindow{7, Rect(0, 0, 10, 10)};
    desktop.screenList.clear();
    try {
        placer.moveToScreen(WindowScreenCycle::next, true);
        FAIL();
    } catch (const WindowFocusedFrameError &error) {
        EXPECT_EQ(error.kind(), WindowFocusedFrameError::Kind::noScreens);
    }
    EXPECT_TRUE(desktop.frames.isEmpty());
}

} // namespace

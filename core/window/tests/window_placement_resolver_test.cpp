/*
 * Checks the arithmetic that turns a placement or a change of screen into a frame, using two
 * screens of equal size side by side. The y axis grows upwards: the panel on top shortens the
 * visible area to 1000 without moving its origin. Window and screens go in as arguments, so the
 * tests share nothing but the constant list.
 */
#include "tavlo/window_placement_resolver.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::WindowPlacementResolver;

namespace {
// Placement space: the main screen at the origin with a 24-pixel panel on top, a second one to its right, listed
// out of display order on purpose.
const QList<WindowScreen> screens{
    WindowScreen{2, Rect(1280, 0, 1280, 1024), Rect(1280, 0, 1280, 1024), false},
    WindowScreen{1, Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000), true},
};
} // namespace

TEST(WindowPlacementResolver, PlacesOnTheReferencedScreensArea) {
    const Rect window(100, 100, 400, 300);
    EXPECT_EQ(placedFrame(WindowPlacement::leftHalf(), WindowScreenRef::main(), WindowScreenBounds::visible, 0, window,
                          screens),
              Rect(0, 0, 640, 1000));
    // Index 1 is the screen at x 1280 although it is listed first. The inset of 10 comes off each
    // side: 1280 + 10 = 1290, 1280 - 20 = 1260, 1024 - 20 = 1004.
    EXPECT_EQ(placedFrame(WindowPlacement::maximize(), WindowScreenRef::screenIndex(1), WindowScreenBounds::full, 10,
                          window, screens),
              Rect(1290, 10, 1260, 1004));
    EXPECT_EQ(placedFrame(WindowPlacement::topHalf(), WindowScreenRef::focused(), WindowScreenBounds::full, 0,
                          Rect(1500, 100, 200, 200), screens),
              Rect(1280, 512, 1280, 512));
    EXPECT_FALSE(
        placedFrame(WindowPlacement::maximize(), WindowScreenRef::main(), WindowScreenBounds::full, 0, window, {}));
}

TEST(WindowPlacementResolver, MovesToTheNextOrPreviousScreen) {
    const Rect window(0, 0, 400, 300);
    EXPECT_EQ(movedFrame(WindowScreenCycle::next, true, WindowScreenBounds::full, window, screens),
              Rect(1280, 0, 400, 300));
    // With false as second argument the window is centred: 1280 + (1280 - 400) / 2 = 1720 and
    // (1024 - 300) / 2 = 362.
    EXPECT_EQ(movedFrame(WindowScreenCycle::next, false, WindowScreenBounds::full, window, screens),
              Rect(1720, 362, 400, 300));
    // Wrapping from the last screen back to the first.
    EXPECT_EQ(movedFrame(WindowScreenCycle::next, true, WindowScreenBounds::full, Rect(2160, 724, 400, 300), screens),
              Rect(880, 724, 400, 300));
    EXPECT_EQ(movedFrame(WindowScreenCycle::previous, true, WindowScreenBounds::full, window, screens),
              Rect(1280, 0, 400, 300));
    EXPECT_FALSE(movedFrame(WindowScreenCycle::next, true, WindowScreenBounds::full, window, {}));
}

#include "tavlo/desktop_coordinate_space.h"
#include "tavlo/x11/system_screen_provider.h"

#include <gtest/gtest.h>

using namespace tavlo;

// The main display sits at (1280, 100) of a root that holds another monitor to its left.
TEST(DesktopCoordinateSpace, TheWindowListSpaceIsTheRootsWhereverTheMainDisplayIs) {
    const DesktopCoordinateSpace space(QRect(1280, 100, 1920, 1080));
    // Pointer locations from the server and window frames from the server meet unchanged.
    EXPECT_EQ(space.windowListFromRoot(QRect(1300, 150, 400, 300)), Rect(1300, 150, 400, 300));
    EXPECT_EQ(space.windowListFromRoot(QPoint(1280, 100)), (Point{1280, 100}));
    EXPECT_EQ(space.rootFromWindowList(Point{20.4, 50.6}), QPoint(20, 51));
    EXPECT_EQ(space.rootRectFromWindowList(Rect(20, 50, 400, 300)), QRect(20, 50, 400, 300));
}

TEST(DesktopCoordinateSpace, RootToPlacementFlipsAroundTheMainDisplay) {
    const DesktopCoordinateSpace space(QRect(1280, 100, 1920, 1080));
    // A window touching the top of the main display has its top edge at the display's height.
    EXPECT_EQ(space.placementFromRoot(QRect(1280, 100, 400, 300)), Rect(0, 780, 400, 300));
    // The bottom-left corner of the main display is the origin.
    EXPECT_EQ(space.placementFromRoot(QRect(1280, 880, 400, 300)), Rect(0, 0, 400, 300));
    // A monitor to the left and higher up.
    EXPECT_EQ(space.placementFromRoot(QRect(0, 0, 1280, 1024)), Rect(-1280, 156, 1280, 1024));
    for (const QRect &root : {QRect(1280, 100, 400, 300), QRect(0, 0, 1280, 1024), QRect(2000, 900, 33, 17)}) {
        EXPECT_EQ(space.rootFromPlacement(space.placementFromRoot(root)), root);
    }
    EXPECT_EQ(space.windowListFromPlacement(space.placementFromWindowList(Rect(5, 6, 7, 8))), Rect(5, 6, 7, 8));
    // Fractions are rounded to whole pixels on the way out, edges first so that neighbours stay adjacent.
    EXPECT_EQ(space.rootFromPlacement(Rect(0, 0, 640.5, 1080)), QRect(1280, 100, 641, 1080));
}

TEST(SystemScreenProvider, WithoutAGuiApplicationThereAreNoScreens) {
    EXPECT_TRUE(SystemScreenProvider().screens().isEmpty());
    EXPECT_EQ(SystemScreenProvider::coordinateSpace().mainDisplay(), QRect());
}

#include "sorvel/ui/window_fitting.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

struct FitCase {
    const char *name;
    QRect geometry;
    QSize minimum;
    QMargins decoration;
    QRect available;
    WindowFit expected;
};

class WindowFittingTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFittingTest, KeepsTheWholeFrameOnTheAvailableArea) {
    const auto &c = GetParam();
    const WindowFit fit = fitWindow(c.geometry, c.minimum, c.decoration, c.available);
    EXPECT_EQ(fit.geometry, c.expected.geometry);
    EXPECT_EQ(fit.minimumSize, c.expected.minimumSize);
    EXPECT_TRUE(c.available.contains(fit.geometry.marginsAdded(c.decoration)));
}

const QMargins titleBar(2, 24, 2, 2);
// A 1920×1080 screen at scale 2, with a 30 px panel at the top.
const QRect halfHd(0, 15, 960, 525);

INSTANTIATE_TEST_SUITE_P(Cases, WindowFittingTest,
                         ::testing::Values(FitCase{"FittingWindowStaysAsItIs",
                                                   QRect(100, 100, 400, 300),
                                                   QSize(200, 100),
                                                   titleBar,
                                                   QRect(0, 0, 1920, 1080),
                                                   {QRect(100, 100, 400, 300), QSize(200, 100)}},
                                           // The main window's default at scale 2: its title bar was above the screen.
                                           FitCase{"TallerThanTheScreenShrinksBelowTheTitleBar",
                                                   QRect(30, -30, 900, 600),
                                                   QSize(800, 440),
                                                   titleBar,
                                                   halfHd,
                                                   {QRect(30, 39, 900, 499), QSize(800, 440)}},
                                           FitCase{"MinimumLargerThanTheRoomGivesWay",
                                                   QRect(0, 0, 900, 600),
                                                   QSize(900, 560),
                                                   titleBar,
                                                   halfHd,
                                                   {QRect(2, 39, 900, 499), QSize(900, 499)}},
                                           FitCase{"SmallerThanItsMinimumGrows",
                                                   QRect(10, 40, 100, 80),
                                                   QSize(300, 200),
                                                   titleBar,
                                                   QRect(0, 0, 1920, 1080),
                                                   {QRect(10, 40, 300, 200), QSize(300, 200)}},
                                           FitCase{"RestoredOffTheRightEdgeMovesIn",
                                                   QRect(1800, 500, 400, 300),
                                                   QSize(),
                                                   titleBar,
                                                   QRect(0, 0, 1920, 1080),
                                                   {QRect(1518, 500, 400, 300), QSize(0, 0)}},
                                           FitCase{"ASecondMonitorKeepsItsOwnOrigin",
                                                   QRect(1000, 200, 700, 500),
                                                   QSize(),
                                                   titleBar,
                                                   QRect(1920, 0, 1280, 1024),
                                                   {QRect(1922, 200, 700, 500), QSize(0, 0)}},
                                           FitCase{"WiderAndTallerThanEverythingFillsTheRoom",
                                                   QRect(-500, -500, 5000, 5000),
                                                   QSize(),
                                                   QMargins(),
                                                   QRect(0, 0, 800, 600),
                                                   {QRect(0, 0, 800, 600), QSize(0, 0)}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FitWindowToScreenTest, AWindowLargerThanItsScreenIsShrunkMovedAndKeepsAUsableMinimum) {
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    QWidget window;
    window.setMinimumSize(available.width() / 2, available.height() * 2);
    window.resize(available.width() * 2, available.height() * 2);
    window.move(available.topLeft() - QPoint(300, 300));

    fitWindowToScreen(window);

    EXPECT_LE(window.width(), available.width());
    EXPECT_LT(window.height(), available.height()) << "room is left for the title bar";
    EXPECT_EQ(window.minimumWidth(), available.width() / 2);
    EXPECT_LE(window.minimumHeight(), window.height());
    // pos() is the frame's corner: the title bar starts on the screen and the client area ends on it.
    EXPECT_TRUE(available.contains(window.pos()));
    EXPECT_LE(window.pos().y() + window.height(), available.bottom());
}

// A tiling window manager gives a window the size of its tile, also one under the window's minimum, and refuses to
// change it. What the window shows later (a banner above its content) has to fit that size: were the window to ask
// for more, Qt would lay it out at a size it does not have, cut off on the right.
TEST(FitWindowToScreenTest, WhatAWindowShowsLaterNeverResizesIt) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *banner = new QLabel(QStringLiteral("Gesture \u201cMaximise\u201d did not run"), &window);
    banner->setMinimumHeight(40);
    banner->hide();
    auto *content = new QWidget(&window);
    content->setMinimumSize(400, 300);
    layout->addWidget(banner);
    layout->addWidget(content, 1);
    window.resize(500, 400);
    fitWindowToScreen(window);
    window.show();
    QApplication::processEvents();
    const QSize tile(300, 320);
    ASSERT_LT(tile.width(), window.minimumWidth());
    window.windowHandle()->resize(tile);
    QApplication::processEvents();
    ASSERT_EQ(window.size(), tile);

    banner->show();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), tile);
    banner->hide();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), tile);
    // Fitted again (shown again, or on another screen), it asks for what its layout asks for.
    EXPECT_GE(window.minimumWidth(), 400);
}

} // namespace
} // namespace sorvel::ui

#include "shell/pixmap_cache_release.h"

#include "foundation/manual_scheduler.h"

#include <QApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

const QString cachedKey = QStringLiteral("sorvel-test-pixmap");

class PixmapCacheReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::red);
        ASSERT_TRUE(QPixmapCache::insert(cachedKey, pixmap));
    }

    // Whether the pixmap is still cached once the turn in which windows hid is over.
    bool cachedAfterTheTurn() {
        scheduler.runPending();
        QPixmap found;
        return QPixmapCache::find(cachedKey, &found);
    }

    foundation::ManualScheduler scheduler;
    PixmapCacheRelease release{*QCoreApplication::instance(), scheduler};
};

TEST_F(PixmapCacheReleaseTest, TheCacheIsEmptiedOnceTheLastWindowHidesOrIsMinimised) {
    QWidget window;
    QWidget dialog(nullptr, Qt::Dialog);
    window.show();
    dialog.show();
    dialog.hide();
    EXPECT_TRUE(cachedAfterTheTurn());
    window.showMinimized();
    EXPECT_FALSE(cachedAfterTheTurn());
}

// The stroke's overlay and the tray icon stay on the screen all the time; they paint nothing that the cache keeps.
TEST_F(PixmapCacheReleaseTest, WindowsTheWindowManagerDoesNotHandleKeepNothingCached) {
    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QWidget window;
    overlay.show();
    trayIcon.show();
    window.show();
    window.hide();
    EXPECT_FALSE(cachedAfterTheTurn());
}

} // namespace
} // namespace sorvel::shell

#include "pipeline/x11/x11_window_change_watcher.h"

#include "testing/x11_test_window.h"
#include "x11_event_recorder.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using testing::pumpFor;
using testing::pumpUntil;

// What a window list would show changes; menus, tooltips and the stroke overlay (windows that bypass the window
// manager) come and go without a word, so drawing a stroke never makes the list be read again.
TEST(X11WindowChangeWatcherLiveTest, ReportsManagedWindowsAndIgnoresWindowsThatBypassTheManager) {
    testing_support::X11TestWindow client{QRect(100, 100, 300, 200), "sorvel-watched-client", "SorvelWatchedClient",
                                          QStringLiteral("Watched client"), getpid()};
    testing::X11EventRecorder recorder{client};
    X11WindowChangeWatcher watcher;
    int reports = 0;
    bool stillWatching = true;
    ASSERT_TRUE(watcher.start([&](bool watching) {
        ++reports;
        stillWatching = watching;
    }));

    ASSERT_TRUE(client.showAndWaitUntilManaged());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return reports > 0; }));
    EXPECT_TRUE(stillWatching);

    pumpFor(recorder, 200ms);
    reports = 0;
    XMoveWindow(client.display(), client.id(), 300, 250);
    XFlush(client.display());
    ASSERT_TRUE(pumpUntil(recorder, [&] { return reports > 0; }));

    pumpFor(recorder, 200ms);
    reports = 0;
    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                 Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    overlay.setGeometry(400, 400, 50, 50);
    overlay.show();
    overlay.raise();
    pumpFor(recorder, 200ms);
    overlay.move(420, 420);
    overlay.hide();
    pumpFor(recorder, 200ms);
    EXPECT_EQ(reports, 0);
}

} // namespace
} // namespace sorvel

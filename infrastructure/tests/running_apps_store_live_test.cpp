#include "sorvel/infrastructure/running_apps_store.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/qt_scheduler.h"
#include "runtime/running_application_center.h"
#include "runtime/x11/x11_workspace.h"
#include "testing/x11_test_window.h"
#include "x11support/root_property_monitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

using namespace sorvel;

namespace {

bool lists(const QList<AppInfo> &apps, const QString &bundleIdentifier) {
    return std::any_of(apps.cbegin(), apps.cend(),
                       [&](const AppInfo &app) { return app.bundleIdentifier == bundleIdentifier; });
}

// Everything the desktop did so far has reached the workspace: the monitor has read it and what it posted is handled.
void settle(x11support::RootPropertyMonitor &monitor) {
    monitor.settle();
    QCoreApplication::processEvents();
}

} // namespace

// The store is made with the main window and lives as long as the program. While no list of running applications is
// on screen, other programs' windows that come and go must cost the GUI thread nothing: no report and no request.
// Once a list observes the store, a launch and an end reach it by themselves, and once it is gone, nothing is
// followed again.
TEST(RunningAppsStoreLive, OtherProgramsWindowsCostNothingWhileNoListIsShownAndReachOneThatIs) {
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    QFile entry(data.filePath(QStringLiteral("applications/sorvelpi.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Pi Probe\nExec=pi\n");
    entry.close();
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    const auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto workspace = runtime::X11Workspace::open(catalog, {}, monitor);
    ASSERT_TRUE(workspace);
    foundation::QtScheduler scheduler;
    RunningAppsStore store(std::make_shared<runtime::RunningApplicationCenter>(*workspace, scheduler), scheduler);
    const std::unique_ptr<Display, int (*)(Display *)> observer(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(observer);
    Display *display = observer.get();
    const QString piId = QStringLiteral("sorvelpi");
    // Shown once at the start, as the main window's menus are filled.
    store.runningApps();
    settle(*monitor);

    const auto openAndClose = [&](qint64 process) {
        auto window = std::make_unique<testing_support::X11TestWindow>(QRect(100, 100, 200, 150), "sorvelpi",
                                                                       "SorvelPi", QStringLiteral("Pi"), process);
        ASSERT_TRUE(window->showAndWaitUntilManaged());
        settle(*monitor);
        const unsigned long id = window->id();
        // Its own connection closes with it.
        window.reset();
        ASSERT_TRUE(testing_support::waitForDesktop(display,
                                                    [&] { return !testing_support::clientListContains(display, id); }));
        settle(*monitor);
    };
    auto before = workspace->activity();
    openAndClose(61060);
    EXPECT_EQ(workspace->activity(), before) << "requests " << workspace->activity().requests - before.requests
                                             << ", reports " << workspace->activity().reports - before.reports;
    EXPECT_FALSE(lists(store.runningApps(), piId));

    {
        QList<AppInfo> shown = store.runningApps();
        auto following = store.observeRunningApps([&](const QList<AppInfo> &apps) { shown = apps; });
        auto window = std::make_unique<testing_support::X11TestWindow>(QRect(100, 100, 200, 150), "sorvelpi",
                                                                       "SorvelPi", QStringLiteral("Pi"), 61061);
        ASSERT_TRUE(window->showAndWaitUntilManaged());
        ASSERT_TRUE(testing_support::spinEventLoopUntil([&] { return lists(shown, piId); }));
        window.reset();
        ASSERT_TRUE(testing_support::spinEventLoopUntil([&] { return !lists(shown, piId); }));
    }

    settle(*monitor);
    before = workspace->activity();
    openAndClose(61062);
    EXPECT_EQ(workspace->activity(), before) << "followed no more once the list is gone";
    EXPECT_FALSE(lists(store.runningApps(), piId));
}

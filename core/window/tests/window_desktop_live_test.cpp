#include "tavlo/testing/window_list_doubles.h"
#include "tavlo/window_hit_test.h"
#include "tavlo/window_query.h"
#include "tavlo/window_rule_engine.h"
#include "tavlo/window_screen_selection.h"
#include "tavlo/x11/system_focus_sources.h"
#include "tavlo/x11/system_screen_provider.h"
#include "tavlo/x11/system_window_list_provider.h"

#include "testing/thread_sleeps.h"
#include "testing/x11_test_window.h"
#include "x11support/monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tavlo;
using tavlo::testing::TableBundleIdentifierProvider;

namespace {

constexpr qint64 alphaPid = 50001;
constexpr qint64 betaPid = 50002;

std::shared_ptr<const BundleIdentifierProvider> applications() {
    return std::make_shared<TableBundleIdentifierProvider>(QHash<qint32, QString>{
        {alphaPid, QStringLiteral("org.sorvel.Alpha")}, {betaPid, QStringLiteral("org.sorvel.Beta")}});
}

QList<quint32> ids(const QList<WindowSnapshot> &windows) {
    QList<quint32> result;
    for (const auto &window : windows) {
        if (window.id) {
            result.append(*window.id);
        }
    }
    return result;
}

// The test script splits the screen into two RandR monitors; an X server that kept one cannot show two screens.
int serverMonitorCount(Display *display) {
    return static_cast<int>(x11support::monitors(display, DefaultRootWindow(display)).size());
}

#define SKIP_UNLESS_TWO_MONITORS(display)                                                                              \
    if (serverMonitorCount(display) < 2) {                                                                             \
        GTEST_SKIP() << "the X server shows one monitor: the two-monitor split of the test script did not take";       \
    }

// Two clients of known classes at known places on the left monitor, the second (Beta) in front and overlapping
// the first; a third, larger window of Beta's process on the right monitor, mapped first so that it is not the
// focused one.
class LiveDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        connection = X11DesktopConnection::open();
        ASSERT_TRUE(connection);
        // On a tiling desktop they float, so that they keep their places and overlap.
        ASSERT_TRUE(showFloating(wide, wideGeometry));
        ASSERT_TRUE(showFloating(alpha, alphaGeometry));
        ASSERT_TRUE(showFloating(beta, betaGeometry));
        focusWindow(beta);
        space = connection->coordinateSpace();
        list = std::make_shared<SystemWindowListProvider>(connection);
    }

    static bool showFloating(testing_support::X11TestWindow &window, const QRect &geometry) {
        return window.showAndWaitUntilManaged() &&
               testing_support::floatOnTilingDesktop(window.display(), window.id(), geometry);
    }

    void focusWindow(testing_support::X11TestWindow &window) {
        Display *display = window.display();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window.id();
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display);
        testing_support::waitForDesktop(display, [this, &window] {
            return SystemFocusedWindowProvider(connection).focusedWindowID() == window.id();
        });
    }

    WindowListHitTestProvider hitTester(WindowQueryFilter filter = {}) const {
        return WindowListHitTestProvider(
            WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements, {WindowLayer::normal}, list,
            [](Point p) { return p; }, &WindowListHitTestProvider::firstWindow, applications(), filter);
    }

    WindowQuery query(WindowListOptions options, WindowQueryFilter filter = {}) const {
        return WindowQuery{options, {WindowLayer::normal}, list, applications(), filter};
    }

    // Only the test's clients, whatever else the desktop shows.
    static WindowQueryFilter onlyOurClients(bool excludesMinimized = false) {
        WindowQueryFilter filter;
        filter.excludesMinimized = excludesMinimized;
        filter.excludedOwnerPIDs = {static_cast<qint32>(QCoreApplication::applicationPid())};
        return filter;
    }

    std::shared_ptr<X11DesktopConnection> connection;
    std::shared_ptr<SystemWindowListProvider> list;
    DesktopCoordinateSpace space;
    static constexpr QRect wideGeometry{QPoint(1400, 100), QSize(700, 600)};
    static constexpr QRect alphaGeometry{QPoint(100, 100), QSize(400, 300)};
    static constexpr QRect betaGeometry{QPoint(300, 200), QSize(400, 300)};
    testing_support::X11TestWindow wide{wideGeometry, "wide", "SorvelBeta", QStringLiteral("Beta wide"), betaPid};
    testing_support::X11TestWindow alpha{alphaGeometry, "alpha", "SorvelAlpha", QStringLiteral("Alpha window"),
                                         alphaPid};
    testing_support::X11TestWindow beta{betaGeometry, "beta", "SorvelBeta", QStringLiteral("Beta window"), betaPid};
};

} // namespace

TEST_F(LiveDesktop, HitTestFindsTheFrontWindowWithItsProcessAndApplication) {
    // Inside both: Beta is in front.
    const auto front = hitTester().hitTest(space.windowListFromRoot(QPoint(450, 350)));
    ASSERT_TRUE(front.isFound()) << qPrintable(rawValue(*front.failure()));
    EXPECT_EQ(front.snapshot()->id, beta.id());
    EXPECT_EQ(front.snapshot()->ownerPID, betaPid);
    EXPECT_EQ(front.snapshot()->ownerBundleID, QStringLiteral("org.sorvel.Beta"));
    EXPECT_EQ(front.snapshot()->ownerName, QStringLiteral("SorvelBeta"));
    EXPECT_EQ(front.snapshot()->title, QStringLiteral("Beta window"));
    EXPECT_EQ(front.snapshot()->layer, 0);

    // Only Alpha there.
    const auto behind = hitTester().hitTest(space.windowListFromRoot(QPoint(200, 200)));
    ASSERT_TRUE(behind.isFound());
    EXPECT_EQ(behind.snapshot()->ownerPID, alphaPid);
    EXPECT_EQ(behind.snapshot()->ownerBundleID, QStringLiteral("org.sorvel.Alpha"));

    // The bare root.
    EXPECT_EQ(hitTester().hitTest(space.windowListFromRoot(QPoint(1000, 900))),
              WindowHitTestResult::notFound(WindowHitTestFailure::noWindowAtPoint));
}

TEST_F(LiveDesktop, BoundsAreTheFrameInTheWindowListSpace) {
    const auto windows = query(WindowListOption::onScreenOnly, onlyOurClients()).windows();
    const auto it =
        std::find_if(windows.cbegin(), windows.cend(), [this](const WindowSnapshot &w) { return w.id == alpha.id(); });
    ASSERT_NE(it, windows.cend());
    // The frame holds the 400 x 300 client plus the decorations.
    EXPECT_GE(it->bounds.width(), 400);
    EXPECT_GE(it->bounds.height(), 300);
    EXPECT_TRUE(it->bounds.contains(space.windowListFromRoot(QPoint(110, 110 + 30))));
}

TEST_F(LiveDesktop, QueryListsTheClientsFrontToBackAndHonoursMinimized) {
    EXPECT_EQ(ids(query(WindowListOption::onScreenOnly, onlyOurClients()).windows()),
              (QList<quint32>{static_cast<quint32>(beta.id()), static_cast<quint32>(alpha.id()),
                              static_cast<quint32>(wide.id())}));

    if (!testing_support::windowManagerMinimizes()) {
        GTEST_SKIP() << "the window manager has no minimised state: a window asked to iconify stays where it is";
    }
    ASSERT_TRUE(alpha.minimizeAndWait());
    ASSERT_TRUE(testing_support::waitForDesktop(alpha.display(), [this] {
        return !ids(query(WindowListOption::onScreenOnly, onlyOurClients()).windows()).contains(alpha.id());
    }));
    // Listed with every window, unless the filter drops minimized ones.
    EXPECT_TRUE(ids(query(WindowListOption::all, onlyOurClients()).windows()).contains(alpha.id()));
    EXPECT_FALSE(ids(query(WindowListOption::all, onlyOurClients(true)).windows()).contains(alpha.id()));
    // Nor can a minimized window be hit.
    const auto hit = hitTester(onlyOurClients()).hitTest(space.windowListFromRoot(QPoint(200, 200)));
    EXPECT_FALSE(hit.isFound() && hit.snapshot()->id == alpha.id());
}

// Many X clients never set _NET_WM_PID; their windows are still hit, owned by process 0, so that the application
// can be named from the window itself.
TEST_F(LiveDesktop, AWindowThatNamesNoProcessIsStillHit) {
    testing_support::X11TestWindow anonymous(QRect(800, 600, 200, 150), "anonymous", "SorvelAnonymous",
                                             QStringLiteral("No process"), 0);
    ASSERT_TRUE(anonymous.showAndWaitUntilManaged());
    // Where the manager put it: a tiling one decides the place itself.
    Display *display = anonymous.display();
    int x = 0;
    int y = 0;
    Window child = 0;
    ASSERT_TRUE(XTranslateCoordinates(display, anonymous.id(), DefaultRootWindow(display), 50, 50, &x, &y, &child));
    const auto hit = hitTester().hitTest(space.windowListFromRoot(QPoint(x, y)));
    ASSERT_TRUE(hit.isFound()) << qPrintable(rawValue(*hit.failure()));
    EXPECT_EQ(hit.snapshot()->id, anonymous.id());
    EXPECT_EQ(hit.snapshot()->ownerPID, 0);
    EXPECT_EQ(hit.snapshot()->ownerName, QStringLiteral("SorvelAnonymous"));
}

// The window in front is the one the X server stacks in front, whatever the manager's stacking list says: a
// manager may keep that list behind (fluxbox does when it raises a window). Here the list is made to say the
// opposite of the screen.
TEST_F(LiveDesktop, TheServersStackingDecidesWhereTheManagersListIsBehind) {
    const QPoint inBoth(450, 350);
    const auto front = hitTester().hitTest(space.windowListFromRoot(inBoth));
    ASSERT_TRUE(front.isFound());
    if (front.snapshot()->id != beta.id()) {
        GTEST_SKIP() << "the window manager keeps the two side by side";
    }
    Display *display = beta.display();
    const Window root = DefaultRootWindow(display);
    const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    ASSERT_EQ(
        XGetWindowProperty(display, root, stacking, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data),
        Success);
    ASSERT_TRUE(data);
    QList<unsigned long> kept(reinterpret_cast<unsigned long *>(data), reinterpret_cast<unsigned long *>(data) + count);
    XFree(data);
    // Bottom to top: Beta moved below Alpha.
    QList<unsigned long> behind = kept;
    behind.removeAll(beta.id());
    behind.insert(behind.indexOf(alpha.id()), beta.id());
    const auto write = [&](const QList<unsigned long> &windows) {
        XChangeProperty(display, root, stacking, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(windows.constData()), int(windows.size()));
        XSync(display, False);
    };
    write(behind);
    const auto hit = hitTester().hitTest(space.windowListFromRoot(inBoth));
    // The manager owns the property: put back what it said.
    write(kept);
    ASSERT_TRUE(hit.isFound());
    EXPECT_EQ(hit.snapshot()->id, beta.id());
}

// Under a window manager that keeps no client list (no EWMH), the windows are still listed, front to back, from the
// root's children: the client inside each frame. Here the manager's lists are taken away for a moment.
TEST_F(LiveDesktop, WithoutTheManagersListsTheWindowsAreFoundInTheRootsChildren) {
    const auto ours = [this] { return ids(query(WindowListOption::onScreenOnly, onlyOurClients()).windows()); };
    const auto listed = ours();
    ASSERT_EQ(listed.size(), 3);
    Display *display = beta.display();
    const Window root = DefaultRootWindow(display);
    struct Kept {
        Atom name;
        QList<unsigned long> windows;
    };
    QList<Kept> kept;
    for (const char *name : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
        Kept property{XInternAtom(display, name, False), {}};
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, root, property.name, 0, 4096, True, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            property.windows = QList<unsigned long>(reinterpret_cast<unsigned long *>(data),
                                                    reinterpret_cast<unsigned long *>(data) + count);
            XFree(data);
        }
        kept.append(property);
    }
    XSync(display, False);
    const auto found = ours();
    // The manager owns the properties: put back what it said.
    for (const auto &property : kept) {
        XChangeProperty(display, root, property.name, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(property.windows.constData()),
                        int(property.windows.size()));
    }
    XSync(display, False);
    EXPECT_EQ(found, listed);
}

// Pointer locations come from the server in root coordinates; whichever monitor is primary, they must meet the
// windows where the windows are.
TEST_F(LiveDesktop, HitTestFindsTheWindowAtARootPointWithThePrimaryMonitorOnTheRight) {
    testing_support::PrimaryMonitorOnTheRight layout(alpha.display());
    if (!layout.isActive()) {
        GTEST_SKIP() << "the X server shows one monitor";
    }
    if (!testing_support::windowManagerSeesEveryMonitor()) {
        GTEST_SKIP() << "the window manager keeps windows off the test server's second monitor, which has no output";
    }
    ASSERT_EQ(x11support::mainMonitorGeometry(alpha.display(), DefaultRootWindow(alpha.display())), layout.primary());
    ASSERT_GT(layout.primary().x(), 0);

    const auto right = hitTester().hitTest(Point{1500, 300});
    ASSERT_TRUE(right.isFound()) << qPrintable(rawValue(*right.failure()));
    EXPECT_EQ(right.snapshot()->id, wide.id());
    EXPECT_EQ(right.snapshot()->ownerBundleID, QStringLiteral("org.sorvel.Beta"));
    const auto left = hitTester().hitTest(Point{150, 150});
    ASSERT_TRUE(left.isFound());
    EXPECT_EQ(left.snapshot()->id, alpha.id());
    EXPECT_TRUE(left.snapshot()->bounds.contains(Point{150, 150}));

    // Placement geometry still measures from the primary monitor: its bottom-left corner is the origin.
    const DesktopCoordinateSpace placement = connection->coordinateSpace();
    EXPECT_EQ(placement.placementFromRoot(layout.primary()), Rect(0, 0, 1280, 1024));
}

TEST_F(LiveDesktop, QtReportsBothMonitorsAsScreens) {
    SKIP_UNLESS_TWO_MONITORS(alpha.display());
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const auto screens = WindowScreenSelection::orderedScreens(SystemScreenProvider().screens());
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0].frame, Rect(0, 0, 1280, 1024));
    EXPECT_EQ(screens[1].frame, Rect(1280, 0, 1280, 1024));
    EXPECT_NE(screens[0].displayIdentifier, screens[1].displayIdentifier);
    EXPECT_EQ(std::count_if(screens.cbegin(), screens.cend(), [](const WindowScreen &s) { return s.isMain; }), 1);

    // The placement space has its origin at the bottom-left corner of the main screen.
    const auto placement =
        WindowScreenSelection::orderedScreens(SystemScreenProvider(WindowScreenSpace::placement).screens());
    EXPECT_EQ(placement[0].frame, Rect(0, 0, 1280, 1024));
    EXPECT_EQ(placement[1].frame, Rect(1280, 0, 1280, 1024));
    EXPECT_TRUE(placement[0].frame.contains(placement[0].visibleFrame.center()));
}

TEST_F(LiveDesktop, RuleContextUsesTheWindowThatHasTheFocus) {
    const bool twoMonitors = serverMonitorCount(alpha.display()) >= 2;
    const auto provider = makeSystemWindowRuleContextProvider(connection, applications());
    const WindowRuleContext context = provider->context();
    ASSERT_TRUE(context.frontmostApplication);
    EXPECT_EQ(context.frontmostApplication->processIdentifier, betaPid);
    EXPECT_EQ(context.frontmostApplication->bundleIdentifier, QStringLiteral("org.sorvel.Beta"));
    ASSERT_TRUE(context.focusedSnapshot);
    // The focused window, although its process owns a larger one.
    EXPECT_EQ(context.focusedSnapshot->id, beta.id());
    EXPECT_EQ(context.focusedState, (WindowFocusedState{false, false}));

    const WindowRuleEngine engine;
    const auto holds = [&](WindowRuleField field, const char *value) {
        return engine.conditionMatches({QUuid::createUuid(), field, QString::fromLatin1(value)}, context);
    };
    EXPECT_TRUE(holds(WindowRuleField::appBundleIdentifierEndsWith, ".beta"));
    EXPECT_TRUE(holds(WindowRuleField::titleEquals, "beta window"));
    EXPECT_TRUE(holds(WindowRuleField::screenIndex, "0"));
    if (twoMonitors) {
        EXPECT_TRUE(holds(WindowRuleField::screenCount, "2"));
    }

    focusWindow(wide);
    const WindowRuleContext moved = provider->context();
    ASSERT_TRUE(moved.focusedSnapshot);
    EXPECT_EQ(moved.focusedSnapshot->id, wide.id());
    // A window manager that keeps windows off the test server's second monitor (it has no output) keeps this one
    // on the first.
    if (twoMonitors && testing_support::windowManagerSeesEveryMonitor()) {
        EXPECT_TRUE(
            engine.conditionMatches({QUuid::createUuid(), WindowRuleField::screenIndex, QStringLiteral("1")}, moved));
    }
}

TEST(LiveDesktopWithoutServer, AnUnreachableDisplayLeavesTheListUnavailable) {
    const SystemWindowListProvider provider(X11DesktopConnection::open(":97"));
    EXPECT_FALSE(provider.list(0, 0));
    EXPECT_FALSE(SystemFocusedWindowProvider(nullptr).focusedWindowID());
}

// A press that reads the list holds the pointer's moves back until it has it: the read must wait for the server a
// few times in all, not a few times per window.
TEST(LiveWindowListRead, TwentyWindowsCostThePressNoMoreWaitsThanTwo) {
    const auto connection = X11DesktopConnection::open();
    ASSERT_TRUE(connection);
    const SystemWindowListProvider provider(connection);
    constexpr WindowListOptions options = WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements;
    std::vector<std::unique_ptr<testing_support::X11TestWindow>> windows;
    QList<qlonglong> shown;
    // The median waits of several reads of `count` windows: whether one wait for the server sleeps depends on how
    // soon it answers, so a single read may sleep at any of its waits or at none.
    const auto waitsToList = [&](qsizetype count) -> std::optional<long> {
        while (windows.size() < static_cast<std::size_t>(count)) {
            const int index = static_cast<int>(windows.size());
            windows.push_back(std::make_unique<testing_support::X11TestWindow>(
                QRect(40 + 30 * index, 40 + 20 * index, 300, 200), "listed", "SorvelListed",
                QStringLiteral("Listed %1").arg(index), 4300 + index));
            if (!windows.back()->showAndWaitUntilManaged()) {
                return std::nullopt;
            }
            shown.append(static_cast<qlonglong>(windows.back()->id()));
        }
        // The manager may list a window before it is in the stacking list: wait until a read finds them all.
        const bool listsAll = testing_support::waitForDesktop(windows.front()->display(), [&] {
            const auto list = provider.list(options, 0);
            if (!list) {
                return false;
            }
            qsizetype found = 0;
            for (const auto &entry : *list) {
                found += shown.contains(entry.value(WindowListKeys::number()).toLongLong()) ? 1 : 0;
            }
            return found == shown.size();
        });
        if (!listsAll) {
            return std::nullopt;
        }
        std::vector<long> waits;
        for (int read = 0; read < 7; ++read) {
            const long before = testing_support::sleepsOfThisThread();
            const auto list = provider.list(options, 0);
            const long after = testing_support::sleepsOfThisThread();
            if (!list || before < 0) {
                return std::nullopt;
            }
            waits.push_back(after - before);
        }
        std::nth_element(waits.begin(), waits.begin() + 3, waits.end());
        return waits[3];
    };
    const auto two = waitsToList(2);
    ASSERT_TRUE(two);
    const auto twenty = waitsToList(20);
    ASSERT_TRUE(twenty);
    // The read's own waits (the root, the clients, their frames, the monitors) are a dozen at most, each of which may
    // or may not sleep; a wait per window and property would add a hundred and more.
    EXPECT_LE(*twenty, *two + 12) << "median waits for two windows: " << *two << ", for twenty: " << *twenty;
}

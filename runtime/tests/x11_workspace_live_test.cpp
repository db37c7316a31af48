#include "runtime/running_application_center.h"
#include "runtime/x11/x11_workspace.h"

#include "desktopentries/desktop_entry_catalog_refresher.h"
#include "foundation/manual_scheduler.h"
#include "foundation/qt_scheduler.h"
#include "testing/x11_test_window.h"
#include "x11support/root_property_monitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace sorvel::runtime;

namespace {

// Runs our event loop until `condition` holds; bounded, so a broken desktop fails instead of hanging.
bool spinUntil(const std::function<bool()> &condition, int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void writeEntry(const QTemporaryDir &data, const QString &fileName, const QByteArray &content) {
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    QFile file(data.filePath(QStringLiteral("applications/") + fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Collects a stream's events as they are handed over.
struct Collected {
    explicit Collected(std::unique_ptr<ApplicationEventStream> source) : stream(std::move(source)) {
        stream->setHandler([this](const ApplicationInfo &application) { events.append(application); });
    }
    bool has(const QString &bundleIdentifier) const {
        return std::any_of(events.cbegin(), events.cend(), [&](const ApplicationInfo &application) {
            return application.bundleIdentifier == bundleIdentifier;
        });
    }
    std::unique_ptr<ApplicationEventStream> stream;
    QList<ApplicationInfo> events;
};

std::optional<ApplicationInfo> find(const QList<ApplicationInfo> &list, const QString &bundleIdentifier) {
    for (const auto &application : list) {
        if (application.bundleIdentifier == bundleIdentifier) {
            return application;
        }
    }
    return std::nullopt;
}

// Brings `window` forward and waits until the window manager says it is active.
void activate(unsigned long window) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)}),
              0);
}

// Everything the desktop did so far has reached the workspace: the monitor has read it and its reports are handled.
void settle(x11support::RootPropertyMonitor &monitor) {
    monitor.settle();
    QCoreApplication::processEvents();
}

// Waits until the window manager lists `window` on the root (`listed`) or no longer does.
bool waitUntilListed(Display *display, unsigned long window, bool listed) {
    return testing_support::waitForDesktop(
        display, [&] { return testing_support::clientListContains(display, window) == listed; });
}

} // namespace

TEST(X11WorkspaceLive, FollowsLaunchesActivationsAndTerminationsOfRealClients) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("org.sorvel.test.Alpha.desktop"),
               "[Desktop Entry]\nType=Application\nName=Alpha Probe\nExec=alpha\nStartupWMClass=SorvelAlpha\n");
    writeEntry(data, QStringLiteral("sorvelbeta.desktop"),
               "[Desktop Entry]\nType=Application\nName=Beta Probe\nExec=beta\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));

    auto workspace = X11Workspace::open(catalog);
    ASSERT_TRUE(workspace);
    foundation::QtScheduler scheduler;
    RunningApplicationCenter center(*workspace, scheduler);
    Collected launches(center.launchEvents());
    Collected activations(center.activationEvents());
    Collected terminations(center.terminationEvents());

    const QString alphaId = QStringLiteral("org.sorvel.test.Alpha");
    const QString betaId = QStringLiteral("sorvelbeta");
    auto alpha = std::make_unique<testing_support::X11TestWindow>(QRect(100, 100, 200, 150), "alpha", "SorvelAlpha",
                                                                  QStringLiteral("Alpha"), 61001);
    testing_support::X11TestWindow beta(QRect(400, 100, 200, 150), "sorvelbeta", "SorvelBeta", QStringLiteral("Beta"),
                                        61002);
    ASSERT_TRUE(alpha->showAndWaitUntilManaged());
    ASSERT_TRUE(beta.showAndWaitUntilManaged());

    ASSERT_TRUE(spinUntil([&] { return launches.has(alphaId) && launches.has(betaId); }));
    const auto listed = center.listRunningApplications();
    EXPECT_EQ(find(listed, alphaId), (ApplicationInfo{61001, alphaId, QStringLiteral("Alpha Probe"), false,
                                                      ApplicationActivationPolicy::regular}));
    EXPECT_EQ(find(listed, betaId), (ApplicationInfo{61002, betaId, QStringLiteral("Beta Probe"), false,
                                                     ApplicationActivationPolicy::regular}));

    // A window manager under load may leave the focus where it was when a window maps: beta is put in front first,
    // so that each activation below is a change.
    activate(beta.id());
    ASSERT_TRUE(spinUntil([&] {
        const auto front = workspace->frontmostApplication();
        return front && front->bundleIdentifier == betaId;
    }));
    for (const auto &target : {std::pair{alpha->id(), alphaId}, std::pair{beta.id(), betaId}}) {
        const unsigned long window = target.first;
        const QString id = target.second;
        activations.events.clear();
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)}),
            0);
        EXPECT_TRUE(spinUntil([&] { return activations.has(id); })) << id.toStdString();
        EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, id);
    }

    alpha.reset();
    ASSERT_TRUE(spinUntil([&] { return terminations.has(alphaId); }));
    EXPECT_TRUE(terminations.events.last().isTerminated);
    EXPECT_EQ(terminations.events.last().processIdentifier, 61001);
    EXPECT_FALSE(find(center.listRunningApplications(), alphaId));
    EXPECT_FALSE(terminations.has(betaId));

    // An application installed while the program runs is known by its first window.
    writeEntry(data, QStringLiteral("sorvelgamma.desktop"),
               "[Desktop Entry]\nType=Application\nName=Gamma Probe\nExec=gamma\n");
    testing_support::X11TestWindow gamma(QRect(700, 100, 200, 150), "sorvelgamma", "SorvelGamma",
                                         QStringLiteral("Gamma"), 61003);
    ASSERT_TRUE(gamma.showAndWaitUntilManaged());
    ASSERT_TRUE(spinUntil([&] { return launches.has(QStringLiteral("sorvelgamma")); }));
    EXPECT_EQ(find(center.listRunningApplications(), QStringLiteral("sorvelgamma"))->localizedName,
              QStringLiteral("Gamma Probe"));
}

// The taskbar stands for the dock: an application whose windows all keep off it is an accessory.
TEST(X11WorkspaceLive, AnApplicationKeptOffTheTaskbarIsAnAccessoryUntilOneOfItsWindowsShowsThere) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("sorveldelta.desktop"),
               "[Desktop Entry]\nType=Application\nName=Delta Probe\nExec=delta\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    auto workspace = X11Workspace::open(catalog);
    ASSERT_TRUE(workspace);
    const QString deltaId = QStringLiteral("sorveldelta");
    const auto policy = [&]() -> std::optional<ApplicationActivationPolicy> {
        QCoreApplication::processEvents();
        const auto application = find(workspace->runningApplications(), deltaId);
        return application ? std::optional(application->activationPolicy) : std::nullopt;
    };

    testing_support::X11TestWindow hidden(QRect(100, 400, 200, 150), "sorveldelta", "SorvelDelta",
                                          QStringLiteral("Delta tool"), 61004);
    Display *display = hidden.display();
    const Atom skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    XChangeProperty(display, hidden.id(), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&skipTaskbar), 1);
    XSync(display, False);
    const auto skipsTaskbar = [&](unsigned long window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data);
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        const bool found = data && std::find(atoms, atoms + count, skipTaskbar) != atoms + count;
        if (data) {
            XFree(data);
        }
        return found;
    };
    ASSERT_TRUE(hidden.showAndWaitUntilManaged());
    if (!skipsTaskbar(hidden.id())) {
        GTEST_SKIP() << "the window manager dropped the taskbar state the window set before it was mapped";
    }
    EXPECT_TRUE(spinUntil([&] { return policy() == ApplicationActivationPolicy::accessory; }));

    testing_support::X11TestWindow shown(QRect(400, 400, 200, 150), "sorveldelta", "SorvelDelta",
                                         QStringLiteral("Delta"), 61004);
    ASSERT_TRUE(shown.showAndWaitUntilManaged());
    EXPECT_TRUE(spinUntil([&] { return policy() == ApplicationActivationPolicy::regular; }));

    // A mapped window asks the window manager to keep it off the taskbar; nothing else changes on the desktop. A
    // press over it reads that with its name.
    if (testing_support::testWindowManager() == u"i3") {
        GTEST_SKIP() << "i3 keeps no taskbar state for a window that asks for one";
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = shown.id();
    request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1; // add
    request.xclient.data.l[1] = static_cast<long>(skipTaskbar);
    request.xclient.data.l[3] = 2; // from a pager: obeyed as asked
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    ASSERT_TRUE(testing_support::waitForDesktop(display, [&] { return skipsTaskbar(shown.id()); }));
    EXPECT_FALSE(workspace->refreshApplicationOfWindow(shown.id())) << "it still names the same application";
    EXPECT_EQ(policy(), ApplicationActivationPolicy::accessory);
}

// The focus moves between other programs all day: while nobody observes activations, that costs the workspace no
// request and no report on the GUI thread; the front application is read when asked for, once per change.
TEST(X11WorkspaceLive, TheFocusMovingBetweenOtherProgramsCostsNothingUntilTheFrontIsAskedFor) {
    QTemporaryDir data;
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    const auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto workspace = X11Workspace::open(catalog, {}, monitor);
    ASSERT_TRUE(workspace);
    testing_support::X11TestWindow first(QRect(100, 100, 200, 150), "zeta", "SorvelZeta", QStringLiteral("Zeta"),
                                         61011);
    testing_support::X11TestWindow second(QRect(400, 100, 200, 150), "eta", "SorvelEta", QStringLiteral("Eta"), 61012);
    ASSERT_TRUE(first.showAndWaitUntilManaged());
    ASSERT_TRUE(second.showAndWaitUntilManaged());
    ASSERT_TRUE(spinUntil(
        [&] { return workspace->applicationOfWindow(first.id()) && workspace->applicationOfWindow(second.id()); }));
    const auto frontProcess = [&] {
        const auto front = workspace->frontmostApplication();
        return front ? front->processIdentifier : 0;
    };

    // Observed: each activation is told. The second window is put in front first (a window manager under load may
    // leave the focus where it was when a window maps), so that each activation below is a change.
    activate(second.id());
    ASSERT_TRUE(spinUntil([&] { return frontProcess() == 61012; }));
    {
        foundation::QtScheduler scheduler;
        RunningApplicationCenter center(*workspace, scheduler);
        Collected activations(center.activationEvents());
        for (const auto &target : {std::pair{first.id(), 61011}, std::pair{second.id(), 61012}}) {
            const int process = target.second;
            activate(target.first);
            EXPECT_TRUE(spinUntil([&] {
                return !activations.events.isEmpty() && activations.events.last().processIdentifier == process;
            })) << process;
        }
    }

    settle(*monitor);
    const auto before = workspace->activity();
    for (int change = 0; change < 6; ++change) {
        activate(change % 2 == 0 ? first.id() : second.id());
    }
    settle(*monitor);
    EXPECT_EQ(workspace->activity(), before) << "requests " << workspace->activity().requests - before.requests
                                             << ", reports " << workspace->activity().reports - before.reports;

    EXPECT_EQ(frontProcess(), 61012);
    const auto asked = workspace->activity();
    EXPECT_LE(asked.requests - before.requests, 1u) << "the active window, read once";
    EXPECT_EQ(asked.reports, before.reports);
    EXPECT_EQ(frontProcess(), 61012);
    EXPECT_EQ(workspace->activity(), asked) << "unchanged since: nothing is read";

    activate(first.id());
    settle(*monitor);
    EXPECT_EQ(frontProcess(), 61011);
}

// Another program's window that comes and goes costs one round trip that describes it, whatever else the desktop
// shows: the list itself comes from the monitor, the windows already known are not read again, a gone one is not
// read at all. Its application is still told as launched and as ended.
TEST(X11WorkspaceLive, AWindowOfAnotherProgramOpenedAndClosedCostsOneRoundTrip) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("sorveltheta.desktop"),
               "[Desktop Entry]\nType=Application\nName=Theta Probe\nExec=theta\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    const auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto workspace = X11Workspace::open(catalog, {}, monitor);
    ASSERT_TRUE(workspace);
    foundation::QtScheduler scheduler;
    RunningApplicationCenter center(*workspace, scheduler);
    Collected launches(center.launchEvents());
    Collected terminations(center.terminationEvents());
    // Others already open, each read once when it came.
    std::vector<std::unique_ptr<testing_support::X11TestWindow>> others;
    for (int index = 0; index < 3; ++index) {
        others.push_back(std::make_unique<testing_support::X11TestWindow>(
            QRect(100 + 150 * index, 400, 120, 100), "iota", "SorvelIota", QStringLiteral("Iota"), 61020 + index));
        ASSERT_TRUE(others.back()->showAndWaitUntilManaged());
    }
    ASSERT_TRUE(spinUntil([&] { return workspace->applicationOfWindow(others.back()->id()).has_value(); }));
    settle(*monitor);

    const QString thetaId = QStringLiteral("sorveltheta");
    const auto before = workspace->activity();
    auto window = std::make_unique<testing_support::X11TestWindow>(QRect(100, 100, 200, 150), "sorveltheta",
                                                                   "SorvelTheta", QStringLiteral("Theta"), 61030);
    const unsigned long id = window->id();
    ASSERT_TRUE(window->showAndWaitUntilManaged());
    ASSERT_TRUE(spinUntil([&] { return launches.has(thetaId); }));
    EXPECT_EQ(workspace->applicationOfWindow(id)->bundleIdentifier, thetaId);
    window.reset();
    ASSERT_TRUE(spinUntil([&] { return terminations.has(thetaId); }));
    EXPECT_FALSE(workspace->applicationOfWindow(id));
    settle(*monitor);

    const auto after = workspace->activity();
    // Its class, process, application id, type and state.
    EXPECT_LE(after.requests - before.requests, 5u);
    EXPECT_FALSE(find(workspace->runningApplications(), thetaId));
    EXPECT_EQ(workspace->activity().requests, after.requests) << "listing reads nothing";
}

// While nobody follows launches and terminations (no running-application list is on screen), other programs' windows
// that come and go cost the workspace nothing, a second window of a running application as much as a new one: no
// request and no report on the GUI thread. What runs is read when asked for, once per change of the list.
TEST(X11WorkspaceLive, WindowsComingAndGoingWhileNobodyFollowsLaunchesCostNothingUntilAsked) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("sorvelkappa.desktop"),
               "[Desktop Entry]\nType=Application\nName=Kappa Probe\nExec=kappa\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    const auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto workspace = X11Workspace::open(catalog, {}, monitor);
    ASSERT_TRUE(workspace);
    const QString kappaId = QStringLiteral("sorvelkappa");
    testing_support::X11TestWindow running(QRect(100, 400, 200, 150), "sorvelkappa", "SorvelKappa",
                                           QStringLiteral("Kappa"), 61040);
    ASSERT_TRUE(running.showAndWaitUntilManaged());
    ASSERT_TRUE(spinUntil([&] { return find(workspace->runningApplications(), kappaId).has_value(); }));
    settle(*monitor);

    const auto before = workspace->activity();
    for (const qint64 process : {61040, 61041}) {
        auto window = std::make_unique<testing_support::X11TestWindow>(QRect(400, 400, 200, 150), "sorvelkappa",
                                                                       "SorvelKappa", QStringLiteral("Kappa"), process);
        const unsigned long id = window->id();
        ASSERT_TRUE(window->showAndWaitUntilManaged());
        window.reset();
        ASSERT_TRUE(waitUntilListed(running.display(), id, false)) << process;
    }
    settle(*monitor);
    EXPECT_EQ(workspace->activity(), before) << "requests " << workspace->activity().requests - before.requests
                                             << ", reports " << workspace->activity().reports - before.reports;

    const auto listed = workspace->runningApplications();
    EXPECT_EQ(find(listed, kappaId), (ApplicationInfo{61040, kappaId, QStringLiteral("Kappa Probe"), false,
                                                      ApplicationActivationPolicy::regular}));
    EXPECT_TRUE(std::none_of(listed.cbegin(), listed.cend(), [](const ApplicationInfo &application) {
        return application.processIdentifier == 61041;
    })) << "the one that ended is not listed";
    const auto asked = workspace->activity();
    EXPECT_LE(asked.requests - before.requests, 1u) << "the list, read once; the gone windows not at all";
    EXPECT_EQ(asked.reports, before.reports);
    workspace->runningApplications();
    EXPECT_EQ(workspace->activity(), asked) << "unchanged since: nothing is read";
}

// The running list is right whichever way it is kept: read when asked for while nobody follows it, told as it
// changes while somebody does, and read again when asked for once they stopped.
TEST(X11WorkspaceLive, LaunchesAndEndsReachTheRunningListWhetherFollowedOrAskedFor) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("sorvellambda.desktop"),
               "[Desktop Entry]\nType=Application\nName=Lambda Probe\nExec=lambda\n");
    writeEntry(data, QStringLiteral("sorvelmu.desktop"), "[Desktop Entry]\nType=Application\nName=Mu Probe\nExec=mu\n");
    writeEntry(data, QStringLiteral("sorvelnu.desktop"), "[Desktop Entry]\nType=Application\nName=Nu Probe\nExec=nu\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    const auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto workspace = X11Workspace::open(catalog, {}, monitor);
    ASSERT_TRUE(workspace);
    const QString lambdaId = QStringLiteral("sorvellambda");
    const QString muId = QStringLiteral("sorvelmu");
    const auto runs = [&](const QString &id) { return find(workspace->runningApplications(), id).has_value(); };
    // The windows' own connections close with them.
    const std::unique_ptr<Display, int (*)(Display *)> observer(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(observer);
    Display *display = observer.get();

    // Not followed: a new window is in front, and running, as soon as it is asked about.
    auto lambda = std::make_unique<testing_support::X11TestWindow>(QRect(100, 100, 200, 150), "sorvellambda",
                                                                   "SorvelLambda", QStringLiteral("Lambda"), 61042);
    ASSERT_TRUE(lambda->showAndWaitUntilManaged());
    activate(lambda->id());
    ASSERT_TRUE(waitUntilListed(display, lambda->id(), true));
    settle(*monitor);
    const auto front = workspace->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, lambdaId);
    EXPECT_EQ(workspace->applicationOfWindow(lambda->id())->bundleIdentifier, lambdaId);
    EXPECT_TRUE(runs(lambdaId));

    // Opened while nobody follows, and not asked about before somebody does.
    const QString nuId = QStringLiteral("sorvelnu");
    testing_support::X11TestWindow nu(QRect(100, 300, 200, 150), "sorvelnu", "SorvelNu", QStringLiteral("Nu"), 61044);
    ASSERT_TRUE(nu.showAndWaitUntilManaged());
    ASSERT_TRUE(waitUntilListed(display, nu.id(), true));
    settle(*monitor);

    auto mu = std::make_unique<testing_support::X11TestWindow>(QRect(400, 100, 200, 150), "sorvelmu", "SorvelMu",
                                                               QStringLiteral("Mu"), 61043);
    const unsigned long muWindow = mu->id();
    {
        foundation::QtScheduler scheduler;
        RunningApplicationCenter center(*workspace, scheduler);
        Collected launches(center.launchEvents());
        Collected terminations(center.terminationEvents());
        ASSERT_TRUE(mu->showAndWaitUntilManaged());
        ASSERT_TRUE(spinUntil([&] { return launches.has(muId); }));
        EXPECT_TRUE(find(center.listRunningApplications(), muId));
        EXPECT_TRUE(find(center.listRunningApplications(), nuId));
        EXPECT_FALSE(launches.has(nuId)) << "it ran before anybody followed, though nobody had asked";
        const unsigned long lambdaWindow = lambda->id();
        lambda.reset();
        ASSERT_TRUE(spinUntil([&] { return terminations.has(lambdaId); }));
        EXPECT_FALSE(find(center.listRunningApplications(), lambdaId));
        EXPECT_FALSE(workspace->applicationOfWindow(lambdaWindow));
        EXPECT_FALSE(launches.has(lambdaId)) << "it ran before anybody followed";
    }

    mu.reset();
    ASSERT_TRUE(waitUntilListed(display, muWindow, false));
    settle(*monitor);
    EXPECT_FALSE(runs(muId));
    EXPECT_FALSE(workspace->applicationOfWindow(muWindow));
}

// A press over another program's window reads what the workspace needs at once, on the GUI thread, whatever the event
// loop has handled meanwhile: the window opened just before is named, one renamed since is named by its new class,
// and one closed is no longer known. While nobody follows the client list, none of it reaches the GUI thread as a
// report, and a window that just opened costs the press the list and one description besides its own reading.
TEST(X11WorkspaceLive, APressRightAfterAWindowOpenedRenamedOrClosedNamesWhatIsThereNow) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("sorvelxi.desktop"),
               "[Desktop Entry]\nType=Application\nName=Xi Probe\nExec=xi\nStartupWMClass=SorvelXi\n");
    writeEntry(data, QStringLiteral("sorvelomicron.desktop"),
               "[Desktop Entry]\nType=Application\nName=Omicron Probe\nExec=omicron\nStartupWMClass=SorvelOmicron\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    const auto monitor = x11support::RootPropertyMonitor::start();
    ASSERT_TRUE(monitor);
    auto workspace = X11Workspace::open(catalog, {}, monitor);
    ASSERT_TRUE(workspace);
    const std::unique_ptr<Display, int (*)(Display *)> observer(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(observer);
    Display *display = observer.get();
    workspace->runningApplications();
    const auto start = workspace->activity();

    auto window = std::make_unique<testing_support::X11TestWindow>(QRect(100, 100, 200, 150), "xi", "SorvelXi",
                                                                   QStringLiteral("Xi"), 61050);
    const unsigned long id = window->id();
    ASSERT_TRUE(window->showAndWaitUntilManaged());
    ASSERT_TRUE(waitUntilListed(display, id, true));
    // The monitor has counted the list's writes; the GUI thread has run no turn since.
    monitor->settle();
    const auto before = workspace->activity();
    const auto named = workspace->applicationOfWindow(id);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->bundleIdentifier, QStringLiteral("sorvelxi"));
    EXPECT_FALSE(workspace->refreshApplicationOfWindow(id)) << "named as it was described";
    // The new window's class, process, application id, type and state, twice, and the list: once, or once at each of
    // the two questions when the manager wrote it again in between (mutter does).
    EXPECT_LE(workspace->activity().requests - before.requests, 12u);

    XClassHint hint{const_cast<char *>("omicron"), const_cast<char *>("SorvelOmicron")};
    XSetClassHint(window->display(), id, &hint);
    XSync(window->display(), False);
    EXPECT_TRUE(workspace->refreshApplicationOfWindow(id));
    EXPECT_EQ(workspace->applicationOfWindow(id)->bundleIdentifier, QStringLiteral("sorvelomicron"));

    window.reset();
    ASSERT_TRUE(waitUntilListed(display, id, false));
    monitor->settle();
    EXPECT_FALSE(workspace->applicationOfWindow(id));
    EXPECT_FALSE(workspace->refreshApplicationOfWindow(id));
    EXPECT_FALSE(find(workspace->runningApplications(), QStringLiteral("sorvelomicron")));
    QCoreApplication::processEvents();
    EXPECT_EQ(workspace->activity().reports, start.reports) << "nothing reached the GUI thread by itself";
}

// An application added from its desktop file must be found again in its windows, whatever evidence they carry.
TEST(X11WorkspaceLive, WindowsAreMatchedToTheDesktopFileTheApplicationWasAddedFrom) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("org.sorvel.test.Pad.desktop"),
               "[Desktop Entry]\nType=Application\nName=Pad Probe\nExec=pad\n");
    writeEntry(data, QStringLiteral("org.sorvel.test.Editor.desktop"),
               "[Desktop Entry]\nType=Application\nName=Editor Probe\nExec=editor\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    auto workspace = X11Workspace::open(catalog);
    ASSERT_TRUE(workspace);

    // Only a GTK application id: no class, no process.
    testing_support::X11TestWindow gtkOnly(QRect(100, 100, 200, 150), "", "", QStringLiteral("Pad"), 0);
    const QByteArray applicationId = "org.sorvel.test.Pad";
    XChangeProperty(gtkOnly.display(), gtkOnly.id(), XInternAtom(gtkOnly.display(), "_GTK_APPLICATION_ID", False),
                    XInternAtom(gtkOnly.display(), "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(applicationId.constData()),
                    static_cast<int>(applicationId.size()));
    // The class is the program's short name, the entry is named in reverse-DNS form, and no process is given.
    testing_support::X11TestWindow shortClass(QRect(400, 100, 200, 150), "editor", "Editor", QStringLiteral("Editor"),
                                              0);
    ASSERT_TRUE(gtkOnly.showAndWaitUntilManaged());
    ASSERT_TRUE(shortClass.showAndWaitUntilManaged());

    const auto named = [&](unsigned long window) -> std::optional<QString> {
        QCoreApplication::processEvents();
        const auto application = workspace->applicationOfWindow(window);
        return application ? application->bundleIdentifier : std::nullopt;
    };
    EXPECT_TRUE(spinUntil([&] { return named(gtkOnly.id()) == u"org.sorvel.test.Pad"; }));
    EXPECT_TRUE(spinUntil([&] { return named(shortClass.id()) == u"org.sorvel.test.Editor"; }));
    const auto listed = workspace->runningApplications();
    EXPECT_EQ(find(listed, QStringLiteral("org.sorvel.test.Pad"))->localizedName, QStringLiteral("Pad Probe"));
    EXPECT_TRUE(find(listed, QStringLiteral("org.sorvel.test.Editor")));
    // Neither shows up a second time under its class.
    EXPECT_FALSE(find(listed, QStringLiteral("Editor")));
}

// Some clients set their class only after the window is mapped, or change it. Nothing announces it; asked again for
// the window, the workspace names it by what it says now, among the running applications too.
TEST(X11WorkspaceLive, AWindowNamedAfterItWasMappedIsNamedByWhatItSaysWhenAskedAgain) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("org.sorvel.test.Late.desktop"),
               "[Desktop Entry]\nType=Application\nName=Late Probe\nExec=late\nStartupWMClass=SorvelLate\n");
    writeEntry(data, QStringLiteral("org.sorvel.test.Later.desktop"),
               "[Desktop Entry]\nType=Application\nName=Later Probe\nExec=later\nStartupWMClass=SorvelLater\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    auto workspace = X11Workspace::open(catalog);
    ASSERT_TRUE(workspace);
    foundation::QtScheduler scheduler;
    RunningApplicationCenter center(*workspace, scheduler);
    Collected launches(center.launchEvents());
    Collected terminations(center.terminationEvents());

    testing_support::X11TestWindow window(QRect(100, 100, 200, 150), "", "", QStringLiteral("Late"), 61005);
    ASSERT_TRUE(window.showAndWaitUntilManaged());
    const auto named = [&]() -> std::optional<ApplicationInfo> {
        QCoreApplication::processEvents();
        return workspace->applicationOfWindow(window.id());
    };
    // Listed, as an application without a name.
    ASSERT_TRUE(spinUntil([&] { return named().has_value(); }));
    EXPECT_EQ(named()->bundleIdentifier, std::nullopt);
    EXPECT_FALSE(workspace->refreshApplicationOfWindow(window.id()));
    // In front, so that the front application is seen to follow as well.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                            QString::number(window.id())}),
              0);
    ASSERT_TRUE(spinUntil([&] {
        const auto frontmost = workspace->frontmostApplication();
        return frontmost && frontmost->processIdentifier == 61005;
    }));

    const auto setClass = [&](QByteArray instance, QByteArray className) {
        XClassHint hint{instance.data(), className.data()};
        XSetClassHint(window.display(), window.id(), &hint);
        XSync(window.display(), False);
    };
    const QString lateId = QStringLiteral("org.sorvel.test.Late");
    const QString laterId = QStringLiteral("org.sorvel.test.Later");
    setClass("late", "SorvelLate");
    EXPECT_TRUE(workspace->refreshApplicationOfWindow(window.id()));
    EXPECT_EQ(named(), (ApplicationInfo{61005, lateId, QStringLiteral("Late Probe"), false,
                                        ApplicationActivationPolicy::regular}));
    EXPECT_TRUE(find(workspace->runningApplications(), lateId));
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, lateId);
    // Unchanged since: nothing to do.
    EXPECT_FALSE(workspace->refreshApplicationOfWindow(window.id()));
    ASSERT_TRUE(spinUntil([&] { return launches.has(lateId); }));

    // From one application to another: the first had no other window, so it ended.
    setClass("later", "SorvelLater");
    EXPECT_TRUE(workspace->refreshApplicationOfWindow(window.id()));
    EXPECT_EQ(named()->bundleIdentifier, laterId);
    EXPECT_FALSE(find(workspace->runningApplications(), lateId));
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, laterId);
    ASSERT_TRUE(spinUntil([&] { return launches.has(laterId) && terminations.has(lateId); }));
    EXPECT_FALSE(terminations.has(laterId));

    // A window the desktop does not list is not the workspace's to name.
    EXPECT_FALSE(workspace->refreshApplicationOfWindow(0x3fffffe));
}

// The import sheet and the action editor ask whether an application is installed: one installed or removed while
// the program runs is seen at once, without reading every entry again.
TEST(X11WorkspaceLive, AnApplicationInstalledOrRemovedMeanwhileIsSeen) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("kept.desktop"), "[Desktop Entry]\nType=Application\nName=Kept\nExec=kept\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    auto workspace = X11Workspace::open(catalog);
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->applicationURL(QStringLiteral("kept")));
    EXPECT_FALSE(workspace->applicationURL(QStringLiteral("fresh")));

    writeEntry(data, QStringLiteral("fresh.desktop"), "[Desktop Entry]\nType=Application\nName=Fresh\nExec=fresh\n");
    const auto fresh = workspace->applicationURL(QStringLiteral("fresh"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->toLocalFile(), data.filePath(QStringLiteral("applications/fresh.desktop")));

    ASSERT_TRUE(QFile::remove(data.filePath(QStringLiteral("applications/kept.desktop"))));
    EXPECT_FALSE(workspace->applicationURL(QStringLiteral("kept")));
}

// A window opened before its application's entry was installed is named by its class; once the refresher has read
// the entry that names it, the window is its application's, and it goes back to its class when the entry goes.
TEST(X11WorkspaceLive, AnOpenWindowIsNamedAgainWhenAnEntryThatNamesItAppearsOrGoes) {
    QTemporaryDir data;
    writeEntry(data, QStringLiteral("kept.desktop"), "[Desktop Entry]\nType=Application\nName=Kept\nExec=kept\n");
    desktopentries::DesktopEntryCatalog catalog({data.path(), {}}, QStringLiteral("C"));
    foundation::ManualScheduler scheduler;
    // Read at once, on this thread: the test drives each reading itself.
    desktopentries::DesktopEntryCatalogRefresher refresher(catalog, scheduler,
                                                           desktopentries::makeFileSystemFolderWatching(),
                                                           [](std::function<void()> work, std::function<void()> done) {
                                                               work();
                                                               done();
                                                           });
    auto workspace = X11Workspace::open(catalog);
    ASSERT_TRUE(workspace);
    const auto following = refresher.observeChanges([&workspace] { workspace->catalogueChanged(); });
    RunningApplicationCenter center(*workspace, scheduler);
    Collected launches(center.launchEvents());

    testing_support::X11TestWindow window(QRect(100, 100, 200, 150), "epsilon", "SorvelEpsilon",
                                          QStringLiteral("Epsilon"), 61005);
    ASSERT_TRUE(window.showAndWaitUntilManaged());
    const auto named = [&]() -> std::optional<QString> {
        QCoreApplication::processEvents();
        const auto application = workspace->applicationOfWindow(window.id());
        return application ? application->bundleIdentifier : std::nullopt;
    };
    ASSERT_TRUE(spinUntil([&] { return named() == u"SorvelEpsilon"; }));

    const QString id = QStringLiteral("org.sorvel.test.Epsilon");
    writeEntry(data, id + QStringLiteral(".desktop"),
               "[Desktop Entry]\nType=Application\nName=Epsilon Probe\nExec=epsilon\nStartupWMClass=SorvelEpsilon\n");
    refresher.refreshIfChanged();
    EXPECT_EQ(named(), id);
    const auto application = find(workspace->runningApplications(), id);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->localizedName, QStringLiteral("Epsilon Probe"));
    EXPECT_FALSE(find(workspace->runningApplications(), QStringLiteral("SorvelEpsilon")));
    scheduler.runPending();
    EXPECT_TRUE(launches.has(id)) << "the running applications hear of it under its new name";

    ASSERT_TRUE(QFile::remove(data.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop"))));
    refresher.refreshIfChanged();
    EXPECT_EQ(named(), u"SorvelEpsilon");
}

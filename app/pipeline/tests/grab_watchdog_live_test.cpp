#include "grab_watchdog.h"

#include "testing/held_input.h"
#include "testing/x11_test_window.h"
#include "x11_event_recorder.h"
#include "x11support/display_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace sorvel {
namespace {

using namespace std::chrono_literals;

QString taskFile(const QString &tid, const char *name) {
    return QStringLiteral("/proc/self/task/%1/%2").arg(tid, QLatin1String(name));
}

QByteArray readTaskFile(const QString &tid, const char *name) {
    QFile file(taskFile(tid, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QString> watchdogThread() {
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (readTaskFile(tid, "comm").trimmed() == "sorvel-watchdog") {
            return tid;
        }
    }
    return std::nullopt;
}

long voluntarySwitches(const QString &tid) {
    for (const QByteArray &line : readTaskFile(tid, "status").split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) {
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return -1;
}

// Asleep in its own wait, which polls three descriptors (the connection, its wake pipe and its alarm); a round trip
// of Xlib's polls one.
bool idleInItsOwnPoll(const QString &tid) {
    const QList<QByteArray> fields = readTaskFile(tid, "syscall").split(' ');
    return fields.size() > 2 && fields[0] == "7" && fields[2] == "0x3";
}

// Waits until the watchdog's thread has started and sleeps in its own wait; answers the thread's id.
std::optional<QString> waitUntilIdle() {
    std::optional<QString> tid;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!(tid && idleInItsOwnPoll(*tid)) && std::chrono::steady_clock::now() < deadline) {
        tid = watchdogThread();
        QThread::msleep(2);
    }
    return tid && idleInItsOwnPoll(*tid) ? tid : std::nullopt;
}

TEST(GrabWatchdogLive, FollowingTheWatchedKeyDoesNotWakeItsThread) {
    auto grabConnection = x11support::DisplayConnection::open();
    ASSERT_TRUE(grabConnection);
    GrabWatchdog watchdog({grabConnection->display(), grabConnection->display(), 9, 400ms, [] {}, {}},
                          std::make_shared<FreezeLedger>());
    ASSERT_TRUE(watchdog.start({}));

    const std::optional<QString> tid = waitUntilIdle();
    ASSERT_TRUE(tid);
    const long before = voluntarySwitches(*tid);

    // Ten strokes' worth of Escape grabs and releases.
    for (int stroke = 0; stroke < 10; ++stroke) {
        watchdog.watchKey(true);
        watchdog.watchKey(false);
    }
    // Long enough for a woken thread to have run many times over.
    QThread::msleep(100);
    EXPECT_EQ(voluntarySwitches(*tid), before);
    EXPECT_TRUE(idleInItsOwnPoll(*tid));
}

bool xdotool(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Waits for the watchdog's thread, which reports on its own; gives up after a generous bound.
bool waitFor(const std::function<bool()> &condition) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            return false;
        }
        QThread::msleep(2);
    }
    return true;
}

// A grab that outlives every button is reported at the next release of a device, one held while a button is down
// is not, and nothing is reported once nobody holds the pointer.
TEST(GrabWatchdogLive, ReportsAPointerGrabHeldWithEveryButtonUp) {
    auto grabConnection = x11support::DisplayConnection::open();
    ASSERT_TRUE(grabConnection);
    Display *grabs = grabConnection->display();
    QMutex mutex;
    QList<GrabWatchdog::StaleGrab> reports;
    GrabWatchdog watchdog({grabs, grabs, 9, 400ms, [] {},
                           [&](GrabWatchdog::StaleGrab stale) {
                               QMutexLocker locker(&mutex);
                               reports.append(stale);
                           }},
                          std::make_shared<FreezeLedger>());
    ASSERT_TRUE(watchdog.start({}));
    // A kept press of the source's holds the pointer: every release is checked meanwhile.
    watchdog.watchKey(true);
    const auto reportCount = [&] {
        QMutexLocker locker(&mutex);
        return reports.size();
    };
    // Each step waits for the check its release causes, so that a report it did not make would have come by then.
    const auto clickAndWaitForTheCheck = [&](const QStringList &arguments) {
        const auto checks = watchdog.checkCount();
        return xdotool(arguments) && waitFor([&] { return watchdog.checkCount() > checks; });
    };

    ASSERT_EQ(XGrabPointer(grabs, DefaultRootWindow(grabs), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                           CurrentTime),
              GrabSuccess);
    XSync(grabs, False);
    // The left button is held: the grab has a press to serve, whatever the middle one does.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(clickAndWaitForTheCheck({QStringLiteral("click"), QStringLiteral("2")}));
    EXPECT_EQ(reportCount(), 0);

    ASSERT_TRUE(clickAndWaitForTheCheck({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_EQ(reportCount(), 1);
    EXPECT_TRUE(reports[0].pointer);
    EXPECT_FALSE(reports[0].keyboard);

    // Let go as the source does, with the release's time: the grab began before it, so it ends.
    XUngrabPointer(grabs, reports[0].time);
    XSync(grabs, False);
    ASSERT_TRUE(clickAndWaitForTheCheck({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_EQ(reportCount(), 1);
    watchdog.stop();
    testing_support::releaseHeldInput(grabs);
}

TEST(GrabWatchdogLive, ReportsAKeyboardGrabHeldWithTheGrabbedKeyUp) {
    auto grabConnection = x11support::DisplayConnection::open();
    ASSERT_TRUE(grabConnection);
    Display *grabs = grabConnection->display();
    std::atomic<int> keyboardReports{0};
    GrabWatchdog watchdog({grabs, grabs, 9, 400ms, [] {},
                           [&](GrabWatchdog::StaleGrab stale) { keyboardReports += stale.keyboard ? 1 : 0; }},
                          std::make_shared<FreezeLedger>());
    ASSERT_TRUE(watchdog.start({}));
    watchdog.watchKey(true);
    ASSERT_EQ(XGrabKeyboard(grabs, DefaultRootWindow(grabs), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(grabs, False);
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor([&] { return keyboardReports > 0; }));
    XUngrabKeyboard(grabs, CurrentTime);
    XSync(grabs, False);
    watchdog.stop();
}

// Clicks posted to a window of another client, which the window manager manages: it holds the pointer for a moment
// at each click on it, which a check would take for a grab left behind.
struct OtherInput {
    const char *name;
    // What the source did before the clicks: held a kept press (and holds it still), or held one and let go.
    enum class KeptPress { none, held, ended } keptPress;
    QList<unsigned int> buttons;
    // How long the watchdog checks releases after a kept press ends.
    std::chrono::milliseconds linger;
    // Whether it checks the clicks' releases.
    bool checked;
};

void PrintTo(const OtherInput &input, std::ostream *stream) {
    *stream << input.name;
}

class GrabWatchdogOtherInputTest : public ::testing::TestWithParam<OtherInput> {};

TEST_P(GrabWatchdogOtherInputTest, ChecksOnlyReleasesThatMayEndTheProgramsGrabs) {
    testing_support::X11TestWindow window{QRect(200, 200, 300, 200), "sorvel-watchdog-client", "SorvelWatchdogClient",
                                          QStringLiteral("Watchdog client"), 0};
    ASSERT_TRUE(window.showAndWaitUntilManaged());
    testing::X11EventRecorder recorder{window};
    Display *client = window.display();
    auto grabConnection = x11support::DisplayConnection::open();
    ASSERT_TRUE(grabConnection);
    GrabWatchdog::Setup setup{grabConnection->display(), grabConnection->display(), 9, 400ms, [] {}, {}};
    setup.linger = GetParam().linger;
    GrabWatchdog watchdog(std::move(setup), std::make_shared<FreezeLedger>());
    ASSERT_TRUE(watchdog.start({}));
    // Reading already, so that it reads the clicks as they come rather than all at once.
    const std::optional<QString> tid = waitUntilIdle();
    ASSERT_TRUE(tid);
    if (GetParam().keptPress != OtherInput::KeptPress::none) {
        watchdog.watchKey(true);
    }
    if (GetParam().keptPress == OtherInput::KeptPress::ended) {
        watchdog.watchKey(false);
    }

    const auto click = [&](unsigned int button) {
        XTestFakeButtonEvent(client, button, True, CurrentTime);
        XTestFakeButtonEvent(client, button, False, CurrentTime);
        XSync(client, False);
    };
    XTestFakeMotionEvent(client, -1, recorder.rootX() + 150, recorder.rootY() + 100, CurrentTime);
    for (int round = 0; round < 10; ++round) {
        for (const unsigned int button : GetParam().buttons) {
            click(button);
        }
    }
    // A middle click last: once it has reached the window, so has every click before it (but one that a window
    // manager took to give the window the focus), and the window manager, which holds the pointer at each click on
    // it for a moment, has let it go, and with it the copies of the releases that the server holds back meanwhile.
    click(Button2);
    ASSERT_TRUE(testing::pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button2) > 0; }));
    if (GetParam().checked) {
        // The selection of releases made on the watchdog's connection may reach the server after every click posted
        // on another: clicks follow until one is checked.
        int lastClicks = 0;
        while (watchdog.checkCount() == 0 && lastClicks < 50) {
            const int released = recorder.count(ButtonRelease, Button1);
            click(Button1);
            ++lastClicks;
            ASSERT_TRUE(testing::pumpUntil(
                recorder, [&] { return recorder.count(ButtonRelease, Button1) > released && idleInItsOwnPoll(*tid); }));
        }
        EXPECT_GT(watchdog.checkCount(), 0u);
    } else {
        // Clicks while a kept press is held are checked, each once at most: once one has been, every click before
        // it has been read (the server sends the watchdog its events in order). The selection made on the watchdog's
        // connection may reach the server after a click: another follows then.
        watchdog.watchKey(true);
        // The middle click is one of these while a kept press was held all along. After one that ended, its release
        // may still be on its way to the watchdog (the selection is dropped at the thread's next wake-up, which the
        // middle click's own press may be): read after the key is watched again, it is checked as well.
        const std::uint64_t middleClickChecks = GetParam().keptPress == OtherInput::KeptPress::none ? 0 : 1;
        int lastClicks = 0;
        while (watchdog.checkCount() <= middleClickChecks && lastClicks < 50) {
            const int released = recorder.count(ButtonRelease, Button1);
            click(Button1);
            ++lastClicks;
            ASSERT_TRUE(testing::pumpUntil(
                recorder, [&] { return recorder.count(ButtonRelease, Button1) > released && idleInItsOwnPoll(*tid); }));
        }
        EXPECT_GE(watchdog.checkCount(), 1u);
        EXPECT_LE(watchdog.checkCount(), static_cast<std::uint64_t>(lastClicks) + middleClickChecks);
    }
    // Each check asked about the pointer and the keyboard together, where one question after the other woke the
    // thread twice at every release around a stroke. Compared while the thread sleeps, with no check half done: a
    // copy of a release that a window manager held back may still start one.
    EXPECT_TRUE(waitFor([&] { return idleInItsOwnPoll(*tid) && watchdog.checkRoundTrips() == watchdog.checkCount(); }))
        << watchdog.checkRoundTrips() << " round trips for " << watchdog.checkCount() << " checks";
    watchdog.stop();
    testing_support::releaseHeldInput(client);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, GrabWatchdogOtherInputTest,
    ::testing::Values(
        // Another program's clicks and wheel notches while the program holds nothing.
        OtherInput{"LeftClicksAndWheelNotches", OtherInput::KeptPress::none, {Button1, Button4, Button5}, 60s, false},
        // Wheel notches during a stroke end nobody's grab.
        OtherInput{
            "WheelNotchesWhileAKeptPressIsHeld", OtherInput::KeptPress::held, {Button4, Button5, 6, 7}, 60s, false},
        // Once the time after a kept press is over.
        OtherInput{"LeftClicksAfterTheTimeAfterAKeptPress", OtherInput::KeptPress::ended, {Button1}, 0ms, false},
        // Within it, a click may be the one that a grab left behind swallowed.
        OtherInput{"LeftClicksSoonAfterAKeptPress", OtherInput::KeptPress::ended, {Button1}, 60s, true}),
    [](const ::testing::TestParamInfo<OtherInput> &info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel

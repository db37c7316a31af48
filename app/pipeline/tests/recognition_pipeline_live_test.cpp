#include "pipeline/recognition_pipeline.h"
#include "pipeline/under_cursor_activation.h"
#include "pipeline/x11/x11_input_event_source.h"
#include "pipeline/x11/x11_window_change_watcher.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/notification_center.h"
#include "foundation/qt_scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/system_permission_coordinator.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "ordane/action_executor.h"
#include "ordane/live_desktop_services.h"
#include "runtime/application_querying.h"
#include "runtime/x11/x11_workspace.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/infrastructure/defaults_gesture_preferences.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/x11/system_window_list_provider.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <array>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using testing::pumpFor;
using testing::pumpUntil;
using testing::xdotool;

const QString clientId = QStringLiteral("sorvel-pipeline-client");

QString number(int value) {
    return QString::number(value);
}

struct NoGuidance final : grantel::PermissionGuidancePresenting {
    void present(const QString &, const QString &, const QString &, std::function<void()> done) override {
        if (done) {
            done();
        }
    }
};

// The whole pipeline on the live desktop: the seeded stores, the X11 source, the window list, the running
// applications with a desktop entry naming the test client, and the live action executor.
class RecognitionPipelineLiveTest : public ::testing::Test {
protected:
    static QString writeDesktopEntry(const QTemporaryDir &home) {
        QDir().mkpath(home.filePath(QStringLiteral("applications")));
        QFile entry(home.filePath(QStringLiteral("applications/%1.desktop").arg(clientId)));
        entry.open(QIODevice::WriteOnly);
        entry.write("[Desktop Entry]\nType=Application\nName=Pipeline Client\nExec=true\n"
                    "StartupWMClass=SorvelPipelineClient\n");
        return home.path();
    }

    void SetUp() override {
        ASSERT_TRUE(client.showAndWaitUntilManaged());
        ASSERT_TRUE(other.showAndWaitUntilManaged());
        focus(client);
        centerX = clientRecorder.rootX() + 200;
        centerY = clientRecorder.rootY() + 150;
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}));
        // The seeded Back gesture posts Alt+Left.
        backKey = XKeysymToKeycode(client.display(), XK_Left);
        bracketLeft = XKeysymToKeycode(client.display(), XK_bracketleft);
        bracketRight = XKeysymToKeycode(client.display(), XK_bracketright);
        escape = XKeysymToKeycode(client.display(), XK_Escape);

        ASSERT_TRUE(workspace);
        // The workspace learns about the windows from the server: let it catch up.
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
            for (const auto &application : workspace->runningApplications()) {
                if (application.bundleIdentifier == clientId) {
                    return true;
                }
            }
            return false;
        }));
        checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
        pipeline = std::make_unique<RecognitionPipeline>(RecognitionPipeline::Services{
            scheduler, notifications, defaults, gestures, apps, actions, *workspace,
            std::make_shared<X11InputEventSource>(scheduler), std::make_shared<tavlo::SystemWindowListProvider>(),
            checker, coordinator, std::make_shared<DefaultsGesturePreferences>(defaults), nullptr,
            QProcessEnvironment(), makeX11WindowActivation(), std::make_shared<X11WindowChangeWatcher>()});
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return pipeline->recognizer()->isEnabled(); }));
    }

    void TearDown() override {
        pipeline.reset();
        testing_support::releaseHeldInput(client.display());
    }

    void focus(testing_support::X11TestWindow &window) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), number(int(window.id()))}));
    }

    bool rightClick() {
        return xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}) &&
               xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}) &&
               xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
    }
    // Presses at the centre and draws `steps` moves of 30 pixels to the left, without releasing.
    bool beginStrokeLeft(int steps = 4) {
        if (!xdotool({QStringLiteral("mousemove"), number(centerX), number(centerY)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")})) {
            return false;
        }
        for (int step = 1; step <= steps; ++step) {
            if (!xdotool({QStringLiteral("mousemove"), number(centerX - 30 * step), number(centerY)})) {
                return false;
            }
        }
        return pumpUntil(clientRecorder, [&] { return pipeline->recognizer()->snapshot().overlay.isOverlayVisible; });
    }
    bool release() { return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}); }

    int keyPresses(testing::X11EventRecorder &recorder, unsigned int keycode, unsigned int state) const {
        int total = 0;
        for (const auto &record : recorder.events) {
            total += record.type == KeyPress && record.detail == keycode && (record.state & state) == state ? 1 : 0;
        }
        return total;
    }

    // A plain right click reaches the client once, press and release.
    void expectPlainClickWorks() {
        const int presses = clientRecorder.count(ButtonPress, Button3);
        const int releases = clientRecorder.count(ButtonRelease, Button3);
        ASSERT_TRUE(rightClick());
        ASSERT_TRUE(
            pumpUntil(clientRecorder, [&] { return clientRecorder.count(ButtonRelease, Button3) == releases + 1; }));
        pumpFor(clientRecorder, 100ms);
        EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), presses + 1);
        EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), releases + 1);
    }

    testing_support::X11TestWindow client{QRect(100, 100, 600, 400), "sorvel-pipeline-client", "SorvelPipelineClient",
                                          QStringLiteral("Pipeline client"), getpid()};
    testing_support::X11TestWindow other{QRect(1400, 100, 400, 300), "sorvel-other-client", "SorvelOtherClient",
                                         QStringLiteral("Other client"), getpid()};
    testing::X11EventRecorder clientRecorder{client};
    testing::X11EventRecorder otherRecorder{other};

    foundation::QtScheduler scheduler;
    foundation::NotificationCenter notifications;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler, 0ms,
                                        LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps =
        std::make_shared<RegisteredAppsStore>(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(),
                                              gestures, defaults, scheduler, 0ms, LogChannel::disabled(), strings);
    QTemporaryDir dataHome;
    desktopentries::DesktopEntryCatalog catalog{desktopentries::XdgDataDirectories{writeDesktopEntry(dataHome), {}}};
    std::unique_ptr<runtime::X11Workspace> workspace = runtime::X11Workspace::open(catalog);
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker =
        std::make_shared<grantel::doubles::FixedPermissionChecker>();
    std::shared_ptr<grantel::SystemPermissionCoordinator> coordinator =
        std::make_shared<grantel::SystemPermissionCoordinator>(grantel::SystemPermissionGuidanceStrings{}, nullptr,
                                                               checker, std::make_shared<NoGuidance>());
    foundation::SystemWallClock clock;
    // The shared action executor is made when the first action runs.
    int actionExecutorsMade = 0;
    GestureActionExecutor actions{GestureActionExecutor::Dependencies{
        std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(*workspace), [] {}, &notifications, &scheduler,
        coordinator, checker,
        [this](ordane::ActionExecutorConfig configuration) {
            ++actionExecutorsMade;
            return ordane::makeLiveActionExecutor(std::move(configuration), scheduler, clock);
        },
        LogChannel::disabled()}};
    std::unique_ptr<RecognitionPipeline> pipeline;

    int centerX = 0;
    int centerY = 0;
    unsigned int backKey = 0;
    unsigned int bracketLeft = 0;
    unsigned int bracketRight = 0;
    unsigned int escape = 0;
};

TEST_F(RecognitionPipelineLiveTest, PlainRightClickReachesTheClientAsOnePressAndOneRelease) {
    expectPlainClickWorks();
    for (const auto &record : clientRecorder.events) {
        if (record.type == ButtonPress || record.type == ButtonRelease) {
            EXPECT_EQ(record.rootX, centerX);
            EXPECT_EQ(record.rootY, centerY);
        }
    }
}

TEST_F(RecognitionPipelineLiveTest, AStrokeDrawnLeftRunsTheSeededBackGesture) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, backKey, Mod1Mask) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
    EXPECT_EQ(clientRecorder.count(ButtonRelease, Button3), 0);
    expectPlainClickWorks();
}

TEST_F(RecognitionPipelineLiveTest, TheApplicationUnderThePointerComesForwardAndGetsItsOwnGesturesKeys) {
    // Both clients have a gesture of their own for the stroke, with keys of their own.
    const QString otherId = QStringLiteral("SorvelOtherClient");
    ASSERT_TRUE(apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(apps->add(AppInfo{otherId, QStringLiteral("Other Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(gestures->add(GestureInfo::make(
        QStringLiteral("Client's"), {pellum::GestureDirection::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘]")))}, GestureScope::app(clientId))));
    ASSERT_TRUE(gestures->add(GestureInfo::make(
        QStringLiteral("Other's"), {pellum::GestureDirection::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘[")))}, GestureScope::app(otherId))));

    // The client on the left has the keyboard; the pointer is over the other client, on the right.
    focus(client);
    centerX = otherRecorder.rootX() + 200;
    centerY = otherRecorder.rootY() + 150;
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(otherRecorder, [&] { return keyPresses(otherRecorder, bracketLeft, ControlMask) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(KeyPress, bracketRight) + clientRecorder.count(KeyPress, bracketLeft), 0);
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, otherId);

    // With the setting off, the application in front decides and its keys go there.
    defaults.set(DefaultsKeys::GestureRecognition::activateAppUnderCursorOnRightClick, false);
    focus(client);
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, bracketRight, ControlMask) == 1; }));
    pumpFor(otherRecorder, 100ms);
    EXPECT_EQ(keyPresses(otherRecorder, bracketLeft, ControlMask), 1);
    EXPECT_EQ(otherRecorder.count(KeyPress, bracketRight), 0);
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, clientId);
}

TEST_F(RecognitionPipelineLiveTest, WithThePrimaryMonitorOnTheRightTheWindowUnderThePointerStillDecides) {
    testing_support::PrimaryMonitorOnTheRight layout(client.display());
    if (!layout.isActive()) {
        GTEST_SKIP() << "the X server shows one monitor";
    }
    const QString otherId = QStringLiteral("SorvelOtherClient");
    ASSERT_TRUE(apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(apps->add(AppInfo{otherId, QStringLiteral("Other Client"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(gestures->add(GestureInfo::make(
        QStringLiteral("Client's"), {pellum::GestureDirection::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘]")))}, GestureScope::app(clientId))));
    ASSERT_TRUE(gestures->add(GestureInfo::make(
        QStringLiteral("Other's"), {pellum::GestureDirection::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘[")))}, GestureScope::app(otherId))));

    // The client on the left monitor has the focus; the stroke is drawn over the other client, on the primary one.
    focus(client);
    centerX = otherRecorder.rootX() + 200;
    centerY = otherRecorder.rootY() + 150;
    ASSERT_GT(centerX, layout.primary().x());
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(otherRecorder, [&] { return keyPresses(otherRecorder, bracketLeft, ControlMask) == 1; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(clientRecorder.count(KeyPress, bracketLeft) + clientRecorder.count(KeyPress, bracketRight), 0);
    EXPECT_EQ(otherRecorder.count(KeyPress, bracketRight), 0);
}

TEST_F(RecognitionPipelineLiveTest, ADisabledApplicationGetsItsRightClickUntouched) {
    ASSERT_TRUE(apps->add(AppInfo{clientId, QStringLiteral("Pipeline Client"), false, RequiredModifierKeys::none()}));
    expectPlainClickWorks();
    // Even a stroke is the client's own: it sees the press and the release, and nothing runs.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 120), number(centerY)}));
    ASSERT_TRUE(release());
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return clientRecorder.count(ButtonRelease, Button3) == 2; }));
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(keyPresses(clientRecorder, backKey, Mod1Mask), 0);
    EXPECT_EQ(pipeline->recognizer()->lastFailure(), pellum::GestureRecognitionFailure::appDisabled);
}

TEST_F(RecognitionPipelineLiveTest, MissingRequiredModifierKeysLetTheRightClickThrough) {
    DefaultsKeys::GestureRecognition::setResolvedGlobalRequiredModifierKeys(defaults, RequiredModifierKeys::command());
    expectPlainClickWorks();
    EXPECT_EQ(pipeline->recognizer()->lastFailure(), pellum::GestureRecognitionFailure::missingModifiers);
    // With Control (command) held the stroke is a gesture again.
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(release());
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, backKey, Mod1Mask) == 1; }));
}

TEST_F(RecognitionPipelineLiveTest, EscapeDuringAStrokeCancelsIt) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(
        pumpUntil(clientRecorder, [&] { return !pipeline->recognizer()->snapshot().overlay.isOverlayVisible; }));
    ASSERT_TRUE(release());
    pumpFor(clientRecorder, 200ms);
    EXPECT_EQ(actionExecutorsMade, 0);
    EXPECT_EQ(clientRecorder.count(KeyPress, escape), 0);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
    expectPlainClickWorks();
}

TEST_F(RecognitionPipelineLiveTest, AStrokeLongerThanTheTimeOutIsCancelled) {
    defaults.set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, 0.3);
    // The stroke is only begun, not watched: on a busy machine the time-out may end it before its overlay was ever
    // seen, and the end itself (the recorded failure) is what counts.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(centerX - 30 * step), number(centerY)}));
    }
    ASSERT_TRUE(pumpUntil(clientRecorder, [&] {
        return pipeline->recognizer()->lastFailure() == pellum::GestureRecognitionFailure::gestureTimedOut;
    }));
    EXPECT_FALSE(pipeline->recognizer()->snapshot().overlay.isOverlayVisible);
    ASSERT_TRUE(release());
    pumpFor(clientRecorder, 200ms);
    EXPECT_EQ(actionExecutorsMade, 0);
    EXPECT_EQ(pipeline->recognizer()->lastFailure(), pellum::GestureRecognitionFailure::gestureTimedOut);
    expectPlainClickWorks();
}

TEST_F(RecognitionPipelineLiveTest, ChangingTheStoredGesturesDuringAStrokeCancelsIt) {
    ASSERT_TRUE(beginStrokeLeft());
    ASSERT_TRUE(gestures->add(GestureInfo::make(QStringLiteral("New"),
                                                {pellum::GestureDirection::up, pellum::GestureDirection::down}, {},
                                                GestureScope::global())));
    ASSERT_TRUE(
        pumpUntil(clientRecorder, [&] { return !pipeline->recognizer()->snapshot().overlay.isOverlayVisible; }));
    ASSERT_TRUE(release());
    pumpFor(clientRecorder, 200ms);
    EXPECT_EQ(actionExecutorsMade, 0);
    expectPlainClickWorks();
}

// The seeded five-direction gesture (right, down, left, up, right: it opens the main window) drawn as one quick
// flick: a press and 300 moves sent at once. The press must be answered before the server merges the moves held
// behind it; merged, the flick would reach the recogniser as one long move right (the Forward gesture).
TEST_F(RecognitionPipelineLiveTest, AQuickFiveDirectionFlickIsRecognisedEveryTime) {
    int opened = 0;
    const auto observation =
        notifications.observe(NotificationNames::openMainWindow, [&](const foundation::Notification &) { ++opened; });
    QStringList flick{QStringLiteral("mousemove"), number(centerX), number(centerY), QStringLiteral("mousedown"),
                      QStringLiteral("3")};
    int x = centerX;
    int y = centerY;
    for (const auto &[dx, dy] : std::array<std::pair<int, int>, 5>{{{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 0}}}) {
        for (int step = 0; step < 60; ++step) {
            x += dx;
            y += dy;
            flick << QStringLiteral("mousemove") << number(x) << number(y);
        }
    }
    flick << QStringLiteral("mouseup") << QStringLiteral("3");

    for (int round = 0; round < 20; ++round) {
        // The event loop sleeps until the connection has something, as the program's does: no polling delay.
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral("xdotool"), flick);
        loop.exec();
        ASSERT_EQ(process.state(), QProcess::NotRunning) << "round " << round;
        ASSERT_TRUE(pumpUntil(clientRecorder, [&] { return opened == round + 1; })) << "round " << round;
    }
    pumpFor(clientRecorder, 100ms);
    EXPECT_EQ(opened, 20);
    EXPECT_EQ(keyPresses(clientRecorder, bracketRight, ControlMask), 0);
    EXPECT_EQ(keyPresses(clientRecorder, bracketLeft, ControlMask), 0);
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 0);
}

TEST_F(RecognitionPipelineLiveTest, TwentyAlternatingClicksAndGesturesAllBehave) {
    for (int round = 0; round < 10; ++round) {
        ASSERT_NO_FATAL_FAILURE(expectPlainClickWorks()) << "round " << round;
        ASSERT_TRUE(beginStrokeLeft()) << "round " << round;
        ASSERT_TRUE(release());
        ASSERT_TRUE(
            pumpUntil(clientRecorder, [&] { return keyPresses(clientRecorder, backKey, Mod1Mask) == round + 1; }))
            << "round " << round;
    }
    EXPECT_EQ(clientRecorder.count(ButtonPress, Button3), 10);
}

} // namespace
} // namespace sorvel

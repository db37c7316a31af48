#include "pipeline/matched_gesture_dispatch.h"
#include "pipeline/recognition_pipeline.h"

#include "pipeline/under_cursor_activation.h"

#include "fake_input_event_source.h"
#include "fake_window_change_watcher.h"
#include "foundation/manual_scheduler.h"
#include "foundation/notification_center.h"
#include "grantel/system_permission_coordinator.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "grantel/testing/immediate_guidance_presenter.h"
#include "ordane/action_executor.h"
#include "ordane/testing/recording_desktop_services.h"
#include "pellum/testing/recording_overlay_manager.h"
#include "runtime/application_querying.h"
#include "runtime/testing/fake_workspace.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/infrastructure/defaults_gesture_preferences.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/testing/window_list_doubles.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using pellum::GestureEventDisposition;
using pellum::GestureInputEvent;
using Kind = GestureInputEvent::Kind;

// The window manager's side of activation: a request makes the window active at once.
class RecordingDesktop final : public WindowActivating {
public:
    bool requestActivation(qint32, std::optional<quint32> window) override {
        requested.append(window);
        active = window;
        return true;
    }
    std::optional<quint32> activeWindow() override {
        ++activeWindowReads;
        return active;
    }
    bool takesFocus(quint32) override { return true; }

    QList<std::optional<quint32>> requested;
    std::optional<quint32> active;
    int activeWindowReads = 0;
};

// The pipeline over doubles of the desktop: a scripted input source, an empty window list, an in-memory
// workspace, a permission checker the test sets, and a recording overlay.
class RecognitionPipelineTest : public ::testing::Test {
protected:
    // Kate's window 7 under the whole stroke, with a desktop that records what it is asked and a watcher whose answer
    // the test sets.
    std::shared_ptr<RecordingDesktop> strokesOverWindowSeven() {
        tavlo::testing::WindowEntrySpec under;
        under.bounds = tavlo::Rect{0, 0, 400, 400};
        under.number = 7;
        under.ownerPID = 70;
        windowList->setEntries(QList<tavlo::WindowListEntry>{under.entry()});
        workspace.setRunningApplications({runtime::testing::makeApplication(70, QStringLiteral("org.kde.kate"))});
        const auto windowManager = std::make_shared<RecordingDesktop>();
        windowActivation = windowManager;
        windowChanges = std::make_shared<sorvel::testing::FakeWindowChangeWatcher>();
        return windowManager;
    }

    void build(QProcessEnvironment environment = {}) {
        pipeline = std::make_unique<RecognitionPipeline>(RecognitionPipeline::Services{
            scheduler, notifications, defaults, gestures, apps, *actions, workspace, source, windowList, checker,
            coordinator, std::make_shared<DefaultsGesturePreferences>(defaults), overlay, std::move(environment),
            windowActivation, windowChanges, pointerScaleAt});
        scheduler.runPending();
    }

    GestureEventDisposition send(Kind kind, double x, double y) {
        return source->send(GestureInputEvent{kind, {x, y}, {}});
    }
    // Presses at (100, 100) and draws to the left far enough for a direction.
    void beginStrokeLeft() {
        send(Kind::rightMouseDown(), 100, 100);
        send(Kind::rightMouseDragged(), 60, 100);
        send(Kind::rightMouseDragged(), 20, 100);
    }
    bool strokeShown() const { return pipeline->recognizer()->snapshot().overlay.isOverlayVisible; }

    foundation::ManualScheduler scheduler;
    foundation::NotificationCenter notifications;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler, 0ms,
                                        LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps =
        std::make_shared<RegisteredAppsStore>(std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(),
                                              gestures, defaults, scheduler, 0ms, LogChannel::disabled(), strings);
    runtime::testing::FakeWorkspace workspace;
    std::shared_ptr<sorvel::testing::FakeInputEventSource> source =
        std::make_shared<sorvel::testing::FakeInputEventSource>();
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker = [] {
        auto granted = std::make_shared<grantel::doubles::FixedPermissionChecker>();
        granted->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
        return granted;
    }();
    std::shared_ptr<grantel::SystemPermissionCoordinator> coordinator =
        std::make_shared<grantel::SystemPermissionCoordinator>(
            grantel::SystemPermissionGuidanceStrings{}, nullptr, checker,
            std::make_shared<grantel::doubles::ImmediateGuidancePresenter>());
    // Key strokes and the rest of the desktop recorded.
    ordane::doubles::RecordingDesktopServices desktop;
    std::unique_ptr<GestureActionExecutor> actions = std::make_unique<GestureActionExecutor>(
        GestureActionExecutor::Dependencies{std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(workspace),
                                            [] {}, &notifications, &scheduler, coordinator, checker,
                                            [this](ordane::ActionExecutorConfig configuration) {
                                                return std::make_unique<ordane::ActionExecutor>(
                                                    std::move(configuration), desktop.dependencies(), scheduler);
                                            },
                                            LogChannel::disabled()});
    std::shared_ptr<pellum::testing::RecordingOverlayManager> overlay =
        std::make_shared<pellum::testing::RecordingOverlayManager>();
    std::shared_ptr<tavlo::testing::FakeWindowListProvider> windowList =
        std::make_shared<tavlo::testing::FakeWindowListProvider>();
    std::shared_ptr<sorvel::testing::FakeWindowChangeWatcher> windowChanges;
    std::shared_ptr<WindowActivating> windowActivation;
    std::function<double(const pellum::GesturePoint &)> pointerScaleAt;
    std::unique_ptr<RecognitionPipeline> pipeline;
};

struct SwitchCase {
    const char *name;
    const char *variable;
    const char *value;
    bool switchedOff;
};

class RecognitionSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(RecognitionSwitchTest, OnlyExactlyOneOrATestHostSwitchesRecognitionOff) {
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(GetParam().variable), QString::fromLatin1(GetParam().value));
    EXPECT_EQ(RecognitionPipeline::recognitionSwitchedOff(environment), GetParam().switchedOff);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognitionSwitchTest,
                         ::testing::Values(SwitchCase{"One", "DISABLE_GESTURE_RECOGNIZER", "1", true},
                                           SwitchCase{"TrueText", "DISABLE_GESTURE_RECOGNIZER", "true", false},
                                           SwitchCase{"Zero", "DISABLE_GESTURE_RECOGNIZER", "0", false},
                                           SwitchCase{"TestHost", "XCTestConfigurationFilePath", "", true},
                                           SwitchCase{"Unrelated", "HOME", "1", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecognitionPipelineTest, StartsItselfOnceAccessibilityIsKnownToBeGranted) {
    build();
    EXPECT_EQ(pipeline->accessibilityStatus(), 0);
    EXPECT_TRUE(pipeline->recognizer()->isEnabled());
    EXPECT_TRUE(source->isRunning());
    EXPECT_EQ(overlay->attachCount, 1);
}

TEST_F(RecognitionPipelineTest, TheStartWaitingForItsTurnCanBeMadeAtOnceAndIsMadeOnlyOnce) {
    pipeline = std::make_unique<RecognitionPipeline>(
        RecognitionPipeline::Services{scheduler,
                                      notifications,
                                      defaults,
                                      gestures,
                                      apps,
                                      *actions,
                                      workspace,
                                      source,
                                      windowList,
                                      checker,
                                      coordinator,
                                      std::make_shared<DefaultsGesturePreferences>(defaults),
                                      overlay,
                                      {},
                                      windowActivation,
                                      windowChanges,
                                      pointerScaleAt});
    EXPECT_FALSE(source->isRunning()) << "the start waits for its turn";
    pipeline->startIfWaiting();
    EXPECT_TRUE(pipeline->recognizer()->isEnabled());
    EXPECT_TRUE(source->isRunning());
    scheduler.runPending();
    EXPECT_EQ(overlay->attachCount, 1);

    // Stopped by the user, it stays stopped: nothing waits any more.
    pipeline->recognizer()->stop();
    pipeline->startIfWaiting();
    EXPECT_FALSE(pipeline->recognizer()->isEnabled());
}

TEST_F(RecognitionPipelineTest, AccessibilityIsAskedAtStartAndAfterACaptureLossNeverOnATimer) {
    build();
    const auto asked = [&] { return checker->statusRequests.count(grantel::PermissionType::accessibility()); };
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(scheduler.advance(1min), 0);
    EXPECT_EQ(asked(), 1);

    checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::denied);
    source->loseCapture();
    scheduler.runPending();
    EXPECT_EQ(asked(), 2);
    EXPECT_NE(pipeline->accessibilityStatus(), 0);
}

TEST_F(RecognitionPipelineTest, TheSwitchKeepsItOff) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISABLE_GESTURE_RECOGNIZER"), QStringLiteral("1"));
    build(environment);
    EXPECT_FALSE(pipeline->recognizer()->isEnabled());
    EXPECT_EQ(source->startCount, 0);
}

TEST_F(RecognitionPipelineTest, AFailedPermissionQueryCountsAsNotGranted) {
    checker->statuses.insert(grantel::PermissionType::accessibility(),
                             grantel::PermissionStatusResult::failure(grantel::PermissionError::apiUnavailable));
    build();
    EXPECT_EQ(pipeline->accessibilityStatus(), RecognitionPipeline::statusNotDetermined);
    EXPECT_FALSE(pipeline->recognizer()->isEnabled());
    EXPECT_EQ(source->startCount, 0);
}

TEST_F(RecognitionPipelineTest, APlainClickIsGivenBackAtThePressPointOnALaterTurn) {
    build();
    EXPECT_EQ(send(Kind::rightMouseDown(), 100, 100), GestureEventDisposition::consume);
    EXPECT_EQ(send(Kind::rightMouseUp(), 103, 101), GestureEventDisposition::consume);
    EXPECT_TRUE(source->postedClicks.isEmpty());
    scheduler.runPending();
    ASSERT_EQ(source->postedClicks.size(), 1);
    EXPECT_EQ(source->postedClicks.front().location, (pellum::GesturePoint{100, 100}));
    // The replayed press passes unseen; the next real press is the recogniser's.
    EXPECT_EQ(send(Kind::rightMouseDown(), 100, 100), GestureEventDisposition::passThrough);
    EXPECT_EQ(send(Kind::rightMouseDown(), 100, 100), GestureEventDisposition::consume);
}

// The thresholds are points: the same 40-pixel move is a stroke on a screen at 100 % and a click on one at 200 %,
// where it is 20 points. The screen is the press's, not the release's.
TEST_F(RecognitionPipelineTest, TheThresholdsAreScaledByTheRatioOfTheScreenUnderThePress) {
    pointerScaleAt = [](const pellum::GesturePoint &point) { return point.x >= 1000 ? 2.0 : 1.0; };
    build();
    send(Kind::rightMouseDown(), 1100, 100);
    send(Kind::rightMouseDragged(), 1080, 100);
    send(Kind::rightMouseDragged(), 1060, 100);
    EXPECT_FALSE(strokeShown());
    send(Kind::rightMouseUp(), 1060, 100);
    scheduler.runPending();
    ASSERT_EQ(source->postedClicks.size(), 1);
    EXPECT_EQ(source->postedClicks.front().location, (pellum::GesturePoint{1100, 100}));
    EXPECT_TRUE(desktop.keys->strokes.isEmpty());
    // The replayed press passes unseen.
    send(Kind::rightMouseDown(), 1100, 100);

    // Twice as far at 200 % is a stroke again.
    send(Kind::rightMouseDown(), 1100, 100);
    send(Kind::rightMouseDragged(), 1060, 100);
    send(Kind::rightMouseDragged(), 1020, 100);
    EXPECT_TRUE(strokeShown());
    send(Kind::rightMouseUp(), 1020, 100);
    scheduler.runPending();
    EXPECT_EQ(desktop.keys->strokes.size(), 1);

    // The press decides: pressed on the screen at 200 %, a 40-pixel move into the one at 100 % stays a click.
    send(Kind::rightMouseDown(), 1020, 100);
    send(Kind::rightMouseDragged(), 1000, 100);
    send(Kind::rightMouseDragged(), 980, 100);
    EXPECT_FALSE(strokeShown());
    send(Kind::rightMouseUp(), 980, 100);
    scheduler.runPending();
    EXPECT_EQ(source->postedClicks.size(), 2);
    send(Kind::rightMouseDown(), 1020, 100);
    // Pressed on the screen at 100 %, the same move is a stroke.
    send(Kind::rightMouseDown(), 990, 100);
    send(Kind::rightMouseDragged(), 970, 100);
    send(Kind::rightMouseDragged(), 950, 100);
    EXPECT_TRUE(strokeShown());
}

TEST_F(RecognitionPipelineTest, ADrawnStrokeAsksForALoneReleaseAndTellsOnboardingOnce) {
    int onboarding = 0;
    auto token = notifications.observe(NotificationNames::refreshOnboardingStatus,
                                       [&](const foundation::Notification &) { ++onboarding; });
    build();
    beginStrokeLeft();
    EXPECT_TRUE(strokeShown());
    EXPECT_EQ(send(Kind::rightMouseUp(), 20, 100), GestureEventDisposition::consume);
    scheduler.runPending();
    EXPECT_EQ(source->postedReleases, (QList<pellum::GesturePoint>{{20, 100}}));
    EXPECT_TRUE(source->postedClicks.isEmpty());

    beginStrokeLeft();
    send(Kind::rightMouseUp(), 20, 100);
    scheduler.runPending();
    EXPECT_EQ(onboarding, 1);
    // Both strokes ran the seeded "back" gesture: its shortcut was posted twice.
    EXPECT_EQ(desktop.keys->strokes.size(), 2);
}

TEST_F(RecognitionPipelineTest, ALoneReleaseTakesATurnOnlyWhenTheSourcePostsOne) {
    source->postsReleases = false;
    build();
    beginStrokeLeft();
    send(Kind::rightMouseUp(), 20, 100);
    const int turnsWithoutRelease = scheduler.pendingCount();
    scheduler.runPending();
    EXPECT_TRUE(source->postedReleases.isEmpty());

    source->postsReleases = true;
    beginStrokeLeft();
    send(Kind::rightMouseUp(), 20, 100);
    EXPECT_EQ(scheduler.pendingCount(), turnsWithoutRelease + 1);
    scheduler.runPending();
    EXPECT_EQ(source->postedReleases.size(), 1);
}

// Every way a stroke ends before its release tells the source to let go of the kept press at once, before a later
// press could be kept; a finished stroke's release leaves it nothing to let go of.
TEST_F(RecognitionPipelineTest, AStrokeEndedBeforeItsReleaseLetsGoOfTheKeptPressAtOnce) {
    defaults.set(DefaultsKeys::GestureRecognition::gestureTimeoutSeconds, 2.0);
    build();
    const QList<std::pair<const char *, std::function<void()>>> endings{
        {"Escape", [&] { EXPECT_EQ(send(Kind::keyDown(53), 20, 100), GestureEventDisposition::consume); }},
        {"time-out", [&] { scheduler.advance(2s); }},
        {"store change",
         [&] {
             apps->add(
                 AppInfo{QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), true, RequiredModifierKeys::none()});
             scheduler.advance(RecognitionPipeline::storeChangeDebounce);
         }},
    };
    for (const auto &[name, end] : endings) {
        const int ends = source->keptPressEnds;
        beginStrokeLeft();
        ASSERT_TRUE(strokeShown()) << name;
        end();
        EXPECT_FALSE(strokeShown()) << name;
        EXPECT_EQ(source->keptPressEnds, ends + 1) << name;
        send(Kind::rightMouseUp(), 20, 100);
        scheduler.runPending();
    }
}

// Other programs change their windows all day: the list is read at the first press after a change, once however many
// changes came, and never for a change itself.
TEST_F(RecognitionPipelineTest, TheWindowListIsReadAtTheFirstPressAfterWindowsChangedAndNeverForTheChange) {
    windowChanges = std::make_shared<sorvel::testing::FakeWindowChangeWatcher>();
    build();
    scheduler.advance(1s);
    EXPECT_EQ(windowList->calls(), 0);
    const auto stroke = [&] {
        beginStrokeLeft();
        send(Kind::rightMouseUp(), 20, 100);
        scheduler.runPending();
    };
    for (int round = 0; round < 3; ++round) {
        stroke();
    }
    EXPECT_EQ(windowList->calls(), 1);
    EXPECT_EQ(desktop.keys->strokes.size(), 3);

    for (int change = 0; change < 100; ++change) {
        windowChanges->report();
        scheduler.advance(50ms);
    }
    EXPECT_EQ(windowList->calls(), 1);
    stroke();
    stroke();
    EXPECT_EQ(windowList->calls(), 2);

    // Once the watcher gives up, every press reads the list.
    windowChanges->report(false);
    stroke();
    stroke();
    EXPECT_EQ(windowList->calls(), 4);
    EXPECT_EQ(desktop.keys->strokes.size(), 7);
}

// Whether the window under the press is already in front is the watcher's answer while it can tell; only when it
// cannot is the desktop asked, so a stale or missing answer never skips an activation.
TEST_F(RecognitionPipelineTest, TheWindowInFrontIsTheWatchersAnswerAndTheDesktopsWhenItCannotTell) {
    const auto windowManager = strokesOverWindowSeven();
    windowChanges->active = 7;
    build();
    const auto stroke = [&] {
        beginStrokeLeft();
        send(Kind::rightMouseUp(), 20, 100);
        scheduler.advance(100ms);
    };

    stroke();
    EXPECT_TRUE(windowManager->requested.isEmpty());
    EXPECT_EQ(windowManager->activeWindowReads, 0);
    EXPECT_EQ(desktop.keys->strokes.size(), 1);

    // The watcher cannot tell: the desktop's answer decides, whether the window is in front already or not.
    windowChanges->active.reset();
    windowManager->active = 7;
    stroke();
    EXPECT_GT(windowManager->activeWindowReads, 0);
    EXPECT_TRUE(windowManager->requested.isEmpty());
    windowManager->active = 3;
    stroke();
    EXPECT_EQ(windowManager->requested, (QList<std::optional<quint32>>{7u}));
    EXPECT_EQ(desktop.keys->strokes.size(), 3);
}

// The watcher may know that no window has the focus (the desktop was clicked): that is an answer, not a reason to ask
// the desktop. The window under the stroke is brought forward, and its keys wait until the watcher sees it in front.
TEST_F(RecognitionPipelineTest, AWatcherThatKnowsNoWindowHasTheFocusIsBelievedWithoutAskingTheDesktop) {
    const auto windowManager = strokesOverWindowSeven();
    windowChanges->active = 0;
    build();

    beginStrokeLeft();
    send(Kind::rightMouseUp(), 20, 100);
    scheduler.runPending();
    EXPECT_EQ(windowManager->requested, (QList<std::optional<quint32>>{7u}));
    EXPECT_TRUE(desktop.keys->strokes.isEmpty());
    windowChanges->active = 7;
    scheduler.advance(MatchedGestureDispatch::focusPollInterval);
    EXPECT_EQ(desktop.keys->strokes.size(), 1);
    EXPECT_EQ(windowManager->activeWindowReads, 0);
}

// A client may name its application only after its window is mapped. The press asks again about the one window it
// lands on, and that window's application as it is now decides the stroke.
TEST_F(RecognitionPipelineTest, TheWindowUnderThePressIsAskedForTheApplicationItNamesNow) {
    const QString lateId = QStringLiteral("org.example.Late");
    ASSERT_TRUE(apps->add(AppInfo{lateId, QStringLiteral("Late"), true, RequiredModifierKeys::none()}));
    ASSERT_TRUE(gestures->add(GestureInfo::make(
        QStringLiteral("Late's"), {pellum::GestureDirection::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘]")))}, GestureScope::app(lateId))));
    tavlo::testing::WindowEntrySpec under;
    under.bounds = tavlo::Rect{0, 0, 400, 400};
    under.number = 7;
    under.ownerPID = 70;
    windowList->setEntries(QList<tavlo::WindowListEntry>{under.entry()});
    workspace.setWindowApplication(7, runtime::testing::makeApplication(70, std::nullopt));
    build();
    const auto strokeKey = [&] {
        beginStrokeLeft();
        send(Kind::rightMouseUp(), 20, 100);
        scheduler.advance(100ms);
        return desktop.keys->strokes.isEmpty() ? std::optional<quint16>() : desktop.keys->strokes.last().keyCode;
    };

    // Unnamed: the seeded Back gesture, Alt+Left.
    EXPECT_EQ(strokeKey(), quint16(123));
    workspace.renameWindow(7, runtime::testing::makeApplication(70, lateId));
    EXPECT_EQ(strokeKey(), quint16(30));
    EXPECT_EQ(workspace.refreshedWindows(), (QList<quint64>{7, 7}));
}

TEST_F(RecognitionPipelineTest, AMatchedGestureRunsItsActionsThroughTheExecutor) {
    ASSERT_TRUE(gestures->add(GestureInfo::make(QStringLiteral("Toggle"), {pellum::GestureDirection::down},
                                                {GestureAction::custom(QStringLiteral("toggleGestureRecognition"))},
                                                GestureScope::global())));
    build();
    send(Kind::rightMouseDown(), 100, 100);
    send(Kind::rightMouseDragged(), 100, 140);
    send(Kind::rightMouseDragged(), 100, 180);
    send(Kind::rightMouseUp(), 100, 180);
    scheduler.runPending();
    // The executor reached the recogniser it was configured with, and switched it off.
    EXPECT_FALSE(pipeline->recognizer()->isEnabled());
}

TEST_F(RecognitionPipelineTest, StoreChangesCancelTheStrokeFiftyMillisecondsAfterTheLastOne) {
    build();
    beginStrokeLeft();
    ASSERT_TRUE(strokeShown());
    apps->add(AppInfo{QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), true, RequiredModifierKeys::none()});
    scheduler.advance(30ms);
    gestures->resetGlobalGesturesToDefaults();
    scheduler.advance(49ms);
    EXPECT_TRUE(strokeShown());
    scheduler.advance(1ms);
    EXPECT_FALSE(strokeShown());
    // The rest of the stroke passes, and the release is not a click to give back.
    EXPECT_EQ(send(Kind::rightMouseUp(), 20, 100), GestureEventDisposition::passThrough);
    scheduler.runPending();
    EXPECT_TRUE(source->postedClicks.isEmpty());
}

// The reset comes a little after the change: a stroke begun in between already walks the new data.
TEST_F(RecognitionPipelineTest, AStrokeBegunAfterAStoreChangeOutlivesTheChangesReset) {
    build();
    gestures->resetGlobalGesturesToDefaults();
    scheduler.advance(10ms);
    beginStrokeLeft();
    ASSERT_TRUE(strokeShown());
    scheduler.advance(RecognitionPipeline::storeChangeDebounce);
    EXPECT_TRUE(strokeShown());
    // A press made after the change, before its reset, is kept too: drawn on after the reset, it shows.
    send(Kind::rightMouseUp(), 20, 100);
    apps->add(AppInfo{QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), true, RequiredModifierKeys::none()});
    send(Kind::rightMouseDown(), 100, 100);
    scheduler.advance(RecognitionPipeline::storeChangeDebounce);
    send(Kind::rightMouseDragged(), 60, 100);
    send(Kind::rightMouseDragged(), 20, 100);
    EXPECT_TRUE(strokeShown());
}

TEST_F(RecognitionPipelineTest, AClickInterruptedByAStoreChangeIsStillGivenBack) {
    build();
    send(Kind::rightMouseDown(), 100, 100);
    gestures->resetGlobalGesturesToDefaults();
    scheduler.advance(RecognitionPipeline::storeChangeDebounce);
    send(Kind::rightMouseUp(), 100, 100);
    scheduler.runPending();
    EXPECT_EQ(source->postedClicks.size(), 1);
}

TEST_F(RecognitionPipelineTest, AStrokeBegunAfterAStoreChangeIsNotCancelledByIt) {
    build();
    gestures->resetGlobalGesturesToDefaults();
    // The press comes before the change has settled: the stroke's tree is built from the changed stores.
    beginStrokeLeft();
    scheduler.advance(RecognitionPipeline::storeChangeDebounce);
    EXPECT_TRUE(strokeShown());
    EXPECT_EQ(send(Kind::rightMouseUp(), 20, 100), GestureEventDisposition::consume);
    scheduler.runPending();
    EXPECT_TRUE(source->postedClicks.isEmpty());
}

TEST_F(RecognitionPipelineTest, ALostCaptureIsTakenAgainOrReportedUnavailable) {
    build();
    source->startSucceeds = false;
    source->loseCapture();
    scheduler.runPending();
    EXPECT_FALSE(pipeline->recognizer()->isEnabled());
    EXPECT_TRUE(pipeline->recognizer()->captureUnavailable());

    source->startSucceeds = true;
    scheduler.advance(1s);
    EXPECT_TRUE(pipeline->recognizer()->isEnabled());
}

} // namespace
} // namespace sorvel

/*
 * Tests how the actions of a gesture are carried out and how their failures are told. Core actions
 * are queued on one shared ordane executor and run on later scheduler turns, while custom actions
 * are handled by their identifier. The fixture joins the executor to recording doubles, so a test
 * calls execute, drains the manual scheduler and then looks at key strokes, opened URLs, log lines
 * and notifications. An action passed with a run from beginGestureRun reports its failure to the
 * user through that run; without one, it is only logged. The last group of checks uses
 * GestureRunReport alone, for its wording and for cutting long subjects.
 */
#include "sorvel/infrastructure/gesture_action_executor.h"

#include "foundation/manual_scheduler.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "grantel/testing/immediate_guidance_presenter.h"
#include "ordane/testing/recording_desktop_services.h"
#include "runtime/application_querying.h"
#include "runtime/testing/recording_desktop_notifier.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/core/testing/recording_log_sink.h"

#include <gtest/gtest.h>

using namespace sorvel;

namespace {

// Answers with a settable application and counts the questions. The counter is mutable because the
// query is const, and a test uses it to prove that no lookup took place.
struct FixedFrontmost final : runtime::FrontmostApplicationQuerying {
    std::optional<runtime::ApplicationInfo> application;
    mutable int asked = 0;
    std::optional<runtime::ApplicationInfo> frontmostApplication() const override {
        ++asked;
        return application;
    }
};

// Counts the toggles and gives fixed answers to everything else, so a test can tell whether the
// toggle was called and on which turn.
struct FakeRecognizer final : pellum::GestureRecognizerControlling {
    int toggles = 0;
    bool isEnabled() const override { return false; }
    bool isStarting() const override { return false; }
    bool isRecording() const override { return false; }
    bool isRegistrationMode() const override { return false; }
    void setRegistrationMode(bool) override {}
    QList<pellum::GestureDirection> lastRecordedDirections() const override { return {}; }
    bool captureUnavailable() const override { return false; }
    std::optional<pellum::GestureRecognitionFailure> lastFailure() const override { return std::nullopt; }
    void start() override {}
    void stop() override {}
    void toggle() override { ++toggles; }
    void retryCaptureNow() override {}
};

// The summary of a failed run's notification and its subject lines, and the key itself for every other text.
struct FailureTexts final : StringLookup {
    QString string(const QString &key, const QString &) const override {
        if (key == QStringLiteral("gestures.run.failed.summary")) {
            return QStringLiteral("Gesture “%1”: %2 did not run");
        }
        if (key.startsWith(QStringLiteral("gestures.run.failed.subject."))) {
            // The prefix is 28 characters long, so the key "gestures.run.failed.subject.folder"
            // gives "folder: %1". Changing the prefix means changing this number as well.
            return key.mid(28) + QStringLiteral(": %1");
        }
        if (key == QStringLiteral("gestures.run.failed.reason.application.gone")) {
            return QStringLiteral("%1 is no longer installed.");
        }
        // Giving back the key lets a test see which reason was chosen without depending on its
        // wording. The fallback text in the second parameter is ignored.
        return key;
    }
};

struct GestureActionExecutorTest : ::testing::Test {
    foundation::ManualScheduler scheduler;
    foundation::NotificationCenter notifications;
    sorvel::testing::RecordingLog log;
    ordane::doubles::RecordingDesktopServices desktop;
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker =
        std::make_shared<grantel::doubles::FixedPermissionChecker>();
    std::shared_ptr<FixedFrontmost> frontmost = std::make_shared<FixedFrontmost>();
    std::shared_ptr<runtime::testing::RecordingDesktopNotifier> notifier =
        std::make_shared<runtime::testing::RecordingDesktopNotifier>();
    int activations = 0;
    // Counts the calls of the factory given to the executor. It shows that several core actions
    // share one ordane executor and that custom actions make none.
    int executorsMade = 0;
    // Declared last so that it is destroyed first: it holds the addresses of the scheduler and the
    // notification center, and its callbacks capture the fixture.
    std::unique_ptr<GestureActionExecutor> executor;

    void SetUp() override {
        // Keyboard shortcuts need this permission. It is granted by default, and tests of a
        // refusal set it to denied afterwards.
        checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
        executor = std::make_unique<GestureActionExecutor>(GestureActionExecutor::Dependencies{
            frontmost,
            [this] { ++activations; },
            &notifications,
            &scheduler,
            std::make_shared<grantel::SystemPermissionCoordinator>(
                grantel::SystemPermissionGuidanceStrings{}, nullptr, checker,
                std::make_shared<grantel::doubles::ImmediateGuidancePresenter>()),
            checker,
            [this](ordane::ActionExecutorConfig configuration) {
                ++executorsMade;
                return std::make_unique<ordane::ActionExecutor>(std::move(configuration), desktop.dependencies(),
                                                                scheduler);
            },
            log.channel(QStringLiteral("overlay")),
            notifier,
            std::make_shared<FailureTexts>(),
            {},
            [](const QString &id) {
                // Only two identifiers have a display name. Any other gives an empty string, which
                // makes the notice fall back to the identifier itself.
                return id == u"org.example.Secret" ? QStringLiteral("Secret Editor")
                       : id == u"org.example.Gone" ? QStringLiteral("Gone Editor")
                                                   : QString();
            },
        });
    }

    void runAll() {
        // Running a turn may queue the next step, so one call of runPending is not enough. The
        // limit of 40 turns ends the loop even if an action keeps queueing new work.
        for (int turn = 0; turn < 40 && scheduler.pendingCount() > 0; ++turn) {
            scheduler.runPending();
        }
    }

    static GestureAction shortcut(const char *text) {
        return GestureAction::core(ordane::Action::keyboardShortcut(QString::fromUtf8(text)));
    }
};

} // namespace

TEST_F(GestureActionExecutorTest, CoreActionsAreQueuedInOrderOnOneSharedExecutorAndRunLater) {
    executor->execute(shortcut("⌘T"));
    executor->execute(shortcut("⌘W"));
    executor->execute(GestureAction::core(ordane::Action::openURL(QStringLiteral("https://secret.example/token"))));
    // Nothing has been typed yet, because execute puts actions in the queue and returns.
    EXPECT_TRUE(desktop.keys->strokes.isEmpty());
    EXPECT_EQ(executorsMade, 1);
    // Each action may take several turns. The loop stops when nothing is pending, or after 20
    // turns at the latest.
    for (int turn = 0; turn < 20 && scheduler.pendingCount() > 0; ++turn) {
        scheduler.runPending();
    }
    ASSERT_EQ(desktop.keys->strokes.size(), 2);
    EXPECT_EQ(desktop.workspace->opened.size(), 1);

    // The log names the kind and the frontmost application, never the payload.
    const auto debug = log.sink->messages(LogLevel::debug);
    // The fixture sets no frontmost application, so the line says "unknown" in place of an
    // identifier.
    EXPECT_EQ(debug.first(), QStringLiteral("Executing action: Keyboard Shortcut for app: unknown"));
    // Looks at entries of all levels: "secret" would come from the URL and "⌘" from the shortcuts,
    // so either one means that a payload got into a message.
    for (const auto &entry : log.sink->entries()) {
        EXPECT_FALSE(entry.message.contains(QStringLiteral("secret"))) << entry.message.toStdString();
        EXPECT_FALSE(entry.message.contains(QStringLiteral("⌘"))) << entry.message.toStdString();
    }
}

TEST_F(GestureActionExecutorTest, AFailedOutcomeIsLoggedAsAnError) {
    // Overrides the permission granted in SetUp, so the shortcut reaches the executor but fails
    // there.
    checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::denied);
    frontmost->application = runtime::ApplicationInfo{7, QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), false,
                                                      runtime::ApplicationActivationPolicy::regular};
    executor->execute(shortcut("⌘T"));
    for (int turn = 0; turn < 20 && scheduler.pendingCount() > 0; ++turn) {
        scheduler.runPending();
    }
    // The log uses the identifier org.kde.kate and not the display name "Kate".
    EXPECT_TRUE(log.sink->messages(LogLevel::debug)
                    .contains(QStringLiteral("Executing action: Keyboard Shortcut for app: org.kde.kate")));
    const auto errors = log.sink->messages(LogLevel::error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Keyboard Shortcut: failed: ")))
        << errors.first().toStdString();
    EXPECT_TRUE(notifier->notifications.isEmpty()) << "an action run on its own is no gesture's run";
}

// The user hears of a failing gesture once, naming the gesture, the first action that failed and why, however
// many of its actions fail; the log has a line for each, in this program's words.
TEST_F(GestureActionExecutorTest, AFailingGestureRaisesExactlyOneNotificationNamingGestureAndAction) {
    // SetUp grants accessibility alone. With automation granted too, the reason expected below is
    // the bridge's own failure and not a missing permission.
    checker->setStatus(grantel::PermissionType::automation(), grantel::PermissionStatus::granted);
    desktop.bridge->failure = ordane::AppleScriptFailure{
        QStringLiteral("Not available on this desktop: no screen locker answers logind or xdg-screensaver"),
        std::nullopt, true};
    // Makes the URL fail as well, so that the run has a second failure that must not raise a
    // second notification.
    desktop.workspace->openAnswer = false;
    // The name contains markup characters on purpose. The summary is expected to carry them
    // unchanged, as plain text.
    const auto run = executor->beginGestureRun(QStringLiteral("Lock <b>&</b> leave"));
    // The three actions share one run: the volume key succeeds, the screen lock fails first and
    // the URL fails after it. The notice therefore has to name Lock Screen.
    executor->execute(GestureAction::core(ordane::Action(ordane::ActionKind::volumeUp)), run);
    executor->execute(GestureAction::core(ordane::Action(ordane::ActionKind::lockScreen)), run);
    executor->execute(GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org/x"))), run);
    runAll();

    ASSERT_EQ(notifier->notifications.size(), 1);
    const auto &told = notifier->notifications.first();
    EXPECT_EQ(told.summary, QStringLiteral("Gesture “Lock <b>&</b> leave”: Lock Screen did not run"));
    EXPECT_EQ(told.body,
              QStringLiteral("Not available on this desktop: no screen locker answers logind or xdg-screensaver"));
    EXPECT_EQ(desktop.keys->strokes.size(), 1) << "the volume key went out before";

    const auto errors = log.sink->messages(LogLevel::error);
    ASSERT_EQ(errors.size(), 3) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("Lock Screen: Desktop function failed: Not available on this desktop: no "
                                       "screen locker answers logind or xdg-screensaver")));
    EXPECT_TRUE(errors.contains(QStringLiteral("Open URL: failed: Failed to open URL")));
    // Type names such as AppleScript and raw action kinds such as lockScreen must not reach the
    // log, which uses the readable "Lock Screen".
    for (const auto &entry : log.sink->entries()) {
        EXPECT_FALSE(entry.message.contains(QStringLiteral("AppleScript"))) << entry.message.toStdString();
        EXPECT_FALSE(entry.message.contains(QStringLiteral("lockScreen"))) << entry.message.toStdString();
    }

    // A Shortcut says why it cannot run here rather than that the opener refused.
    executor->execute(GestureAction::core(ordane::Action::runShortcut(QStringLiteral("Morning"))),
                      executor->beginGestureRun(QStringLiteral("Routine")));
    runAll();
    ASSERT_EQ(notifier->notifications.size(), 2);
    // The body has the subject on its first line and the reason on the second. The reason is the
    // missing support for Shortcuts, although the workspace still refuses to open anything.
    EXPECT_EQ(notifier->notifications.last().body,
              QStringLiteral("shortcut: Morning\ngestures.run.failed.reason.no.shortcuts"));

    // A second run is told again.
    executor->execute(GestureAction::core(ordane::Action(ordane::ActionKind::lockScreen)),
                      executor->beginGestureRun(QStringLiteral("Again")));
    runAll();
    // Whether the user has been told is kept per run, so three failing runs give three notices
    // even though the executor is the same.
    EXPECT_EQ(notifier->notifications.size(), 3);
}

// The notice names what failed (the keys, URL, folder, program or Shortcut, shown as outside text) and why; the
// log names neither the payload nor the program.
TEST_F(GestureActionExecutorTest, AFailureNoticeNamesWhatTheActionWasAboutAndWhyButTheLogDoesNot) {
    desktop.workspace->openAnswer = false;
    // Only org.example.Secret is known to the workspace, so its launch is tried and fails there.
    // The other two identifiers are not found, which gives the reason "no longer installed".
    desktop.workspace->applicationByIdentifier.insert(QStringLiteral("org.example.Secret"),
                                                      QUrl::fromLocalFile(QStringLiteral("/apps/secret.desktop")));
    // The reason is chosen from the kind of problem, programMissing. The system's own text after
    // it does not appear in the expected body.
    desktop.workspace->launchError = ordane::ApplicationLaunchFailure{
        ordane::ApplicationLaunchProblem::programMissing, QStringLiteral("execv: No such file or directory")};
    struct Case {
        const char *name;
        ordane::Action action;
        QString body;
    };
    const Case cases[] = {
        {"folder", ordane::Action::openFolder(QStringLiteral("/nowhere/secret\u202Eplans")),
         QStringLiteral("folder: /nowhere/secretplans\nFolder does not exist")},
        {"url", ordane::Action::openURL(QStringLiteral("https://secret.example/x")),
         QStringLiteral("url: https://secret.example/x\nFailed to open URL")},
        {"program", ordane::Action::launchApplication(QStringLiteral("org.example.Secret")),
         QStringLiteral("application: Secret Editor\ngestures.run.failed.reason.launch.missing")},
        {"removed program", ordane::Action::launchApplication(QStringLiteral("org.example.Gone")),
         QStringLiteral("Gone Editor is no longer installed.")},
        {"removed program without a name", ordane::Action::launchApplication(QStringLiteral("org.example.Unnamed")),
         QStringLiteral("org.example.Unnamed is no longer installed.")},
        {"shortcut", ordane::Action::runShortcut(QStringLiteral("Secret Flow")),
         QStringLiteral("shortcut: Secret Flow\ngestures.run.failed.reason.no.shortcuts")},
    };
    for (const auto &c : cases) {
        // Each row begins its own run. In a shared run the first failure would be the only one
        // told, and the later bodies could not be checked.
        executor->execute(GestureAction::core(c.action), executor->beginGestureRun(QStringLiteral("Run")));
        runAll();
        ASSERT_FALSE(notifier->notifications.isEmpty()) << c.name;
        EXPECT_EQ(notifier->notifications.last().body, c.body) << c.name;
    }
    // Denied only after the rows above, so that their failures come from the workspace and not
    // from a permission.
    checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::denied);
    executor->execute(shortcut("Ctrl+Shift+W"), executor->beginGestureRun(QStringLiteral("Keys")));
    runAll();
    EXPECT_EQ(notifier->notifications.last().body,
              QStringLiteral("keys: Ctrl+Shift+W\ngestures.run.failed.reason.accessibility"));

    // The comparison ignores case to catch the program's name "Secret Editor" as well as the
    // lower-case URL and path.
    for (const auto &entry : log.sink->entries()) {
        EXPECT_FALSE(entry.message.contains(QStringLiteral("secret"), Qt::CaseInsensitive))
            << entry.message.toStdString();
        EXPECT_FALSE(entry.message.contains(QStringLiteral("Ctrl+Shift+W"))) << entry.message.toStdString();
    }
}

TEST_F(GestureActionExecutorTest, ARunThatSucceedsOrIsOnlySkippedTellsNobody) {
    // Without a frontmost application there is nothing to hide, so hideApplication is skipped. A
    // skipped step must count neither as a failure nor as a reason to notify.
    desktop.workspace->hasFrontmost = false;
    const auto run = executor->beginGestureRun(QStringLiteral("Quiet"));
    executor->execute(GestureAction::core(ordane::Action(ordane::ActionKind::volumeDown)), run);
    executor->execute(GestureAction::core(ordane::Action(ordane::ActionKind::hideApplication)), run);
    runAll();
    EXPECT_TRUE(notifier->notifications.isEmpty());
    // The run itself must also remember that nobody was told, beside the notifier having received
    // nothing.
    EXPECT_FALSE(run->hasToldUser());
}

TEST(GestureRunReport, ReasonsInThisDesktopsWords) {
    const KeyStringLookup keys;
    using ordane::ActionError;
    using ordane::ActionPermission;
    EXPECT_EQ(GestureRunReport::reason(ActionError::permissionDenied(ActionPermission::accessibility), keys),
              QStringLiteral("gestures.run.failed.reason.accessibility"));
    EXPECT_EQ(GestureRunReport::reason(ActionError::permissionDenied(ActionPermission::automation, -1743), keys),
              QStringLiteral("gestures.run.failed.reason.automation"));
    // The text of an internal error is already meant for the user, so it is passed on unchanged
    // instead of being turned into a key.
    EXPECT_EQ(GestureRunReport::reason(ActionError::internalError(QStringLiteral("The command did not finish within "
                                                                                 "5 s and was ended")),
                                       keys),
              QStringLiteral("The command did not finish within 5 s and was ended"));
    // Focus problems have their own overload of reason, because they are not an ActionError: the
    // action's window could not be given the focus.
    EXPECT_EQ(GestureRunReport::reason(GestureFocusProblem::windowTakesNoFocus, keys),
              QStringLiteral("gestures.run.failed.reason.no.focus"));
    EXPECT_EQ(GestureRunReport::reason(GestureFocusProblem::activationRefused, keys),
              QStringLiteral("gestures.run.failed.reason.focus.refused"));

    auto notifier = std::make_shared<runtime::testing::RecordingDesktopNotifier>();
    // No string lookup is passed here, and the body is still expected to hold the key of the
    // reason.
    GestureRunReport report(QStringLiteral("Back"), notifier, nullptr);
    // Two failures in one report: the first one is told and the second adds no notice, so the body
    // keeps the reason "no.focus".
    report.actionFailed(QStringLiteral("Keyboard Shortcut"), GestureFocusProblem::windowTakesNoFocus);
    report.actionFailed(QStringLiteral("Copy"), GestureFocusProblem::activationRefused);
    ASSERT_EQ(notifier->notifications.size(), 1);
    EXPECT_EQ(notifier->notifications.first().body, QStringLiteral("gestures.run.failed.reason.no.focus"));
}

// A long subject is cut where one character ends: never inside an emoji sequence, whose halves would show as
// broken glyphs in the notification.
TEST(GestureRunReport, ALongSubjectIsCutBetweenCharacters) {
    // The notifier can be null here because subject only builds the text and sends nothing.
    const GestureRunReport report(QStringLiteral("Run"), nullptr, std::make_shared<FailureTexts>());
    // Five UTF-16 units: a surrogate pair, the joiner and another surrogate pair. Together they
    // show as a single character.
    const QString technologist = QString::fromUtf16(u"\U0001F468\u200D\U0001F4BB");
    // The cut falls after 199 units: for each start, one of the emoji's five units lies at or past it.
    for (qsizetype start = 195; start <= 198; ++start) {
        // With 195 letters the emoji takes units 195 to 199 and the cut at 199 would lose its last
        // half; with 198 letters the cut would split its first pair. In both cases the whole emoji
        // is dropped and the ellipsis follows the letters.
        const QString name = QString(start, u'a') + technologist + QStringLiteral("bc");
        EXPECT_EQ(report.subject(ordane::Action::runShortcut(name), {}),
                  QStringLiteral("shortcut: ") + QString(start, u'a') + QChar(0x2026))
            << start;
    }
    // With 194 letters the emoji takes units 194 to 198 and ends exactly at the cut, so it stays.
    // The full name has 201 units, so "bc" gives way to the ellipsis.
    const QString fits = QString(194, u'a') + technologist + QStringLiteral("bc");
    EXPECT_EQ(report.subject(ordane::Action::runShortcut(fits), {}),
              QStringLiteral("shortcut: ") + QString(194, u'a') + technologist + QChar(0x2026));
}

// Without debug output the line naming the frontmost application is not made, and nobody asks which one it is.
TEST_F(GestureActionExecutorTest, WithoutDebugOutputTheFrontmostApplicationIsNotLookedUp) {
    // The sink now takes messages from info upwards, which lets the executor see that a debug line
    // would go nowhere.
    log.sink->showFrom(LogLevel::info);
    executor->execute(shortcut("⌘T"));
    for (int turn = 0; turn < 20 && scheduler.pendingCount() > 0; ++turn) {
        scheduler.runPending();
    }
    // The shortcut itself still runs; only the work for the log line is left out.
    EXPECT_EQ(desktop.keys->strokes.size(), 1);
    EXPECT_EQ(frontmost->asked, 0);
    EXPECT_TRUE(log.sink->messages(LogLevel::debug).isEmpty());
}

TEST_F(GestureActionExecutorTest, OpenMainWindowActivatesAndPostsOnceInTheCall) {
    int posted = 0;
    auto token = notifications.observe(NotificationNames::openMainWindow, [&](const auto &) { ++posted; });
    executor->execute(GestureAction::custom(QStringLiteral("openMainWindow")));
    // The scheduler is never run in this test, so both the activation and the notification must
    // have happened inside execute.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(executorsMade, 0);
}

TEST_F(GestureActionExecutorTest, ToggleNeedsAConfiguredRecognizerAndRunsOnALaterTurn) {
    executor->execute(GestureAction::custom(AppConfiguration::GestureActions::toggleGestureRecognition));
    // The missing recognizer is noticed when the queued toggle runs and not when it is requested,
    // so the log is still empty at this point.
    EXPECT_TRUE(log.sink->messages(LogLevel::error).isEmpty());
    scheduler.runPending();
    EXPECT_EQ(log.sink->messages(LogLevel::error),
              QStringList{QStringLiteral("Gesture recognizer unavailable for toggle action")});

    FakeRecognizer recognizer;
    // The executor gets a function that returns the recognizer, not the recognizer itself. The
    // lambda refers to a local of this test, so it must not be called after the test body ends.
    executor->configure([&] { return &recognizer; }, checker);
    // Spelled out here, while the first call used the constant. Both must lead to the same action,
    // which pins the identifier's text.
    executor->execute(GestureAction::custom(QStringLiteral("toggleGestureRecognition")));
    EXPECT_EQ(recognizer.toggles, 0);
    scheduler.runPending();
    EXPECT_EQ(recognizer.toggles, 1);
}

TEST_F(GestureActionExecutorTest, UnknownCustomActionsAreLoggedByKindAndNothingRuns) {
    executor->execute(GestureAction::custom(QStringLiteral("launchRockets")));
    EXPECT_EQ(log.sink->messages(LogLevel::warning), QStringList{QStringLiteral("Unhandled custom gesture action")});
    // The identifier came from outside (a file, the clipboard): no log line carries it.
    for (const auto level : {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error}) {
        for (const auto &line : log.sink->messages(level)) {
            EXPECT_FALSE(line.contains(QStringLiteral("launchRockets"))) << line.toStdString();
        }
    }
    // An unknown identifier must neither leave work behind nor cause an ordane executor to be
    // made.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(executorsMade, 0);
}

TEST_F(GestureActionExecutorTest, TheActionExecutorsLogGoesToTheChannelAtTheSameLevel) {
    const auto config = executor->makeActionExecutorConfig();
    // Calls the log callback of the configuration directly, so the mapping of levels is checked
    // without running an action.
    config.log(ordane::ActionLogLevel::warning, QStringLiteral("step skipped"));
    EXPECT_EQ(log.sink->messages(LogLevel::warning), QStringList{QStringLiteral("step skipped")});

    // The adapter is given the same executor and passes the action on, so the fixture's activation
    // counter shows that it arrived.
    GestureActionExecutorAdapter adapter(*executor);
    adapter.execute(GestureAction::custom(QStringLiteral("openMainWindow")));
    EXPECT_EQ(activations, 1);
}

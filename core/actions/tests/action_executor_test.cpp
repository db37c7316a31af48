/*
 * Drives ActionExecutor with recording services in place of the real desktop, and checks both the
 * outcome reported and what reached each service. An action is handed over with execute, starts
 * only when the scheduler turns, may wait for a permission or a window manager answer, and then
 * reports through its callback. Tests force failures by setting fields on the services and hooks
 * before the run, then read back the recorded calls. Single actions go through the fixture's run,
 * while the capture and queue tests keep one executor so that several actions can share a
 * hand-over.
 */
#include "ordane/action_executor.h"

#include "ordane/testing/recording_desktop_services.h"
#include "tavlo/window_focused_frame_error.h"

#include "foundation/manual_scheduler.h"
#include "foundation/qt_scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace ordane;
using namespace ordane::doubles;
using K = ActionKind;

// The services and hooks last for a whole test while run makes a new executor each time. Recorded
// lists and counters therefore add up over the runs of one test, and later checks count from its
// start.
class ActionExecutorTest : public ::testing::Test {
protected:
    foundation::ManualScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;

    // Hands over one action and turns the scheduler until nothing is pending, so an asynchronous
    // outcome can be used like a return value. This works only when no hook or service holds its
    // answer back; tests that delay an answer build their own executor.
    ActionOutcome run(const Action &action) {
        ActionExecutor executor(hooks.configuration(), services.dependencies(), scheduler);
        std::optional<ActionOutcome> outcome;
        executor.execute(action, [&](const ActionOutcome &result) { outcome = result; });
        scheduler.runPending();
        EXPECT_TRUE(outcome);
        // Without a callback the check above has already failed the test; the substitute only
        // keeps the caller from reading an empty optional.
        return outcome.value_or(ActionOutcome{ActionResult::success(), {}});
    }

    // Copies the error out, so the result stays valid after the temporary outcome in calls such as
    // errorOf(run(...)) is destroyed. A success or a skip gives nullopt, which never equals an
    // expected error.
    static std::optional<ActionError> errorOf(const ActionOutcome &outcome) {
        if (const auto *error = outcome.result.error()) {
            return *error;
        }
        return std::nullopt;
    }

    // Searches the messages at every level and from every run so far in the test. A negative check
    // thus covers all earlier runs too, which is how the tests make sure that user text stays out
    // of the log.
    bool logsMention(const QString &text) const {
        for (const auto &entry : hooks.logs) {
            if (entry.second.contains(text)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ActionExecutorTest, primarySuccessEndsTheRun) {
    const auto outcome = run(Action(K::showDesktop));
    EXPECT_EQ(outcome.result, ActionResult::success());
    // The size is asserted because the next line indexes the list.
    ASSERT_EQ(outcome.attempts.size(), 1);
    EXPECT_TRUE(outcome.attempts[0].duration.has_value());
    // Show desktop takes two steps that are both recorded: a call to the launcher and a script
    // through the bridge. Neither may be repeated after the first success.
    EXPECT_EQ(services.bridge->sources.size(), 1);
    EXPECT_EQ(services.launcher->calls, 1);
    EXPECT_TRUE(services.keys->strokes.isEmpty());
    EXPECT_FALSE(outcome.didUseFallback());
}

// A desktop function the desktop has no method for fails as unavailable and nothing stands in for it: no key
// stroke that would mean something else in the focused program.
TEST_F(ActionExecutorTest, anUnavailableDesktopFunctionFailsAndPostsNothing) {
    for (const auto kind : {K::lockScreen, K::missionControl, K::missionControlAppExpose, K::missionControlNextSpace,
                            K::missionControlPreviousSpace, K::showNotificationCenter, K::showDesktop}) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        // The third field set to true is what turns a bridge failure into unavailable. Without it
        // the same kind of failure becomes a script error or a refused permission, as the error
        // number tests below show.
        services.bridge->failure =
            AppleScriptFailure{QStringLiteral("Not available on this desktop"), std::nullopt, true};
        const auto outcome = run(Action(kind));
        EXPECT_EQ(errorOf(outcome), ActionError::unavailable(QStringLiteral("Not available on this desktop")));
        EXPECT_EQ(outcome.attempts.size(), 1);
        EXPECT_FALSE(outcome.didUseFallback());
        EXPECT_TRUE(services.keys->strokes.isEmpty());
    }
    // Checked after the loop, so it covers all seven kinds: not even the permission for typing
    // keys is requested on their behalf.
    EXPECT_EQ(hooks.calls.count(QStringLiteral("accessibility")), 0);
    EXPECT_TRUE(logsMention(QStringLiteral("Lock Screen: Desktop function failed: Not available on this desktop")));
}

TEST_F(ActionExecutorTest, missionControlRunsItsScriptWithoutTheLauncher) {
    run(Action(K::missionControl));
    // Unlike showDesktop, which records one launcher call in the first test, this kind uses the
    // bridge alone.
    EXPECT_EQ(services.launcher->calls, 0);
    EXPECT_EQ(services.bridge->sources.size(), 1);
}

TEST_F(ActionExecutorTest, automationRefusedAloneReportsItAndCallsTheGuidanceWithoutNumber) {
    hooks.automationGranted = false;
    const auto outcome = run(Action(K::sleepMac));
    EXPECT_EQ(errorOf(outcome), ActionError::permissionDenied(ActionPermission::automation));
    // The refusal comes from the permission hook before any script has run, so there is no bridge
    // error number to pass on, and the guidance hook receives nullopt.
    EXPECT_EQ(hooks.automationDenied, (QList<std::optional<std::int64_t>>{std::nullopt}));
    EXPECT_TRUE(services.bridge->sources.isEmpty());
}

TEST_F(ActionExecutorTest, bridgeErrorNumbersOfRefusalBecomePermissionDenied) {
    // Here permission was granted beforehand and the bridge itself reports the refusal. Both
    // numbers must end as permissionDenied and travel on to the error and to the guidance hook.
    for (const std::int64_t number : {-1743, -600}) {
        // The list keeps growing between runs; clearing it lets the comparison below expect
        // exactly this round's number.
        hooks.automationDenied.clear();
        services.bridge->failure = AppleScriptFailure{QStringLiteral("refused"), number};
        const auto outcome = run(Action(K::toggleAppearance));
        EXPECT_EQ(errorOf(outcome), ActionError::permissionDenied(ActionPermission::automation, number));
        EXPECT_EQ(hooks.automationDenied, (QList<std::optional<std::int64_t>>{number}));
    }
    // Any number outside the refusal pair, here -1, stays a script failure that keeps its message
    // and number.
    services.bridge->failure = AppleScriptFailure{QStringLiteral("other"), -1};
    EXPECT_EQ(errorOf(run(Action(K::sleepMac))), ActionError::appleScriptFailed(QStringLiteral("other"), -1));
}

TEST_F(ActionExecutorTest, shortcutTextIsReadBeforeAnyPermissionIsAsked) {
    // The text cannot be parsed as a shortcut, so the action ends before the accessibility hook is
    // called. A user is not asked for a permission that could not help.
    const auto outcome = run(Action::keyboardShortcut(QStringLiteral("cmd+secretword")));
    EXPECT_EQ(errorOf(outcome)->code(), ActionErrorCode::invalidInput);
    EXPECT_TRUE(hooks.calls.isEmpty());
    EXPECT_TRUE(services.keys->strokes.isEmpty());
    ASSERT_EQ(hooks.logs.size(), 1);
    EXPECT_EQ(hooks.logs[0].first, ActionLogLevel::warning);
    // The warning names the kind of action but not what was typed into it, since the text may be
    // private.
    EXPECT_FALSE(logsMention(QStringLiteral("secretword")));
    EXPECT_TRUE(logsMention(QStringLiteral("Keyboard Shortcut: ")));

    EXPECT_EQ(run(Action::keyboardShortcut(QStringLiteral("⌘T"))).result, ActionResult::success());
    // The symbol form is parsed to key 17 with the command modifier. Only this second run reaches
    // the permission hook, so exactly one call is recorded.
    EXPECT_EQ(services.keys->strokes, (QList<ActionKeyStroke>{{17, ActionModifiers::command()}}));
    EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("accessibility")});
}

TEST_F(ActionExecutorTest, keyStrokesNeedAccessibility) {
    hooks.accessibilityGranted = false;
    // The refusal must come before the stroke is posted, so the error and the empty stroke list
    // belong together.
    EXPECT_EQ(errorOf(run(Action::copy())), ActionError::permissionDenied(ActionPermission::accessibility));
    EXPECT_TRUE(services.keys->strokes.isEmpty());
}

TEST_F(ActionExecutorTest, urlsAreTrimmedAndMustNameASchemeThatOpensNoLocalFile) {
    // The spaces and the line break around the address are removed before it is parsed, and the
    // opener receives the bare URL. The address does not appear in the log.
    EXPECT_EQ(run(Action::openURL(QStringLiteral("  https://example.org/private \n"))).result, ActionResult::success());
    EXPECT_EQ(services.workspace->opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/private"))}));
    EXPECT_FALSE(logsMention(QStringLiteral("example.org")));

    // The refused texts cover blank input, text without a scheme, including one that looks like a
    // command option, and schemes that name local files or carry their own content. The upper-case
    // FILE entry requires the scheme check to ignore case.
    for (const auto &text :
         {QStringLiteral("   "), QStringLiteral("--help"), QStringLiteral("example.org"),
          QStringLiteral("file:///usr/share/applications/xterm.desktop"), QStringLiteral("FILE:///tmp/run.sh"),
          QStringLiteral("javascript:alert(1)"), QStringLiteral("data:text/html,<b>x</b>")}) {
        EXPECT_EQ(errorOf(run(Action::openURL(text))), ActionError::invalidInput(QStringLiteral("Invalid URL")));
    }
    // Still the one URL from the start: none of the refused texts got as far as the opener.
    EXPECT_EQ(services.workspace->opened.size(), 1);

    // A valid URL that the desktop declines is an open failure, which is kept apart from invalid
    // input.
    services.workspace->openAnswer = false;
    EXPECT_EQ(errorOf(run(Action::openURL(QStringLiteral("https://a")))),
              ActionError::openFailed(QStringLiteral("Failed to open URL")));
}

TEST_F(ActionExecutorTest, foldersAreExpandedCheckedAndOpenedAsFileUrls) {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    // A leading tilde is resolved through HOME, so pointing it at the temporary directory decides
    // where the folders are looked for. With that directory as home, the padded text ~/Projects is
    // trimmed and opened as the file URL of its Projects subfolder.
    qputenv("HOME", home.path().toUtf8());
    QDir(home.path()).mkdir(QStringLiteral("Projects"));

    EXPECT_EQ(run(Action::openFolder(QStringLiteral(" ~/Projects "))).result, ActionResult::success());
    EXPECT_EQ(services.workspace->opened,
              (QList<QUrl>{QUrl::fromLocalFile(home.path() + QStringLiteral("/Projects"))}));
    EXPECT_EQ(errorOf(run(Action::openFolder(QStringLiteral("~/Missing")))),
              ActionError::notFound(QStringLiteral("Folder does not exist")));
    EXPECT_EQ(errorOf(run(Action::openFolder(QStringLiteral(" ")))),
              ActionError::invalidInput(QStringLiteral("Folder path is empty")));
    // A plain file is not a folder: handing it to the opener could run it.
    QFile script(home.path() + QStringLiteral("/run.desktop"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    EXPECT_EQ(errorOf(run(Action::openFolder(QStringLiteral("~/run.desktop")))),
              ActionError::notFound(QStringLiteral("Folder does not exist")));
    // The missing folder, the blank path and the plain file are all refused before the opener is
    // called, so only Projects was opened.
    EXPECT_EQ(services.workspace->opened.size(), 1);
    EXPECT_FALSE(logsMention(QStringLiteral("Missing")));
    qputenv("HOME", savedHome);
}

TEST_F(ActionExecutorTest, applicationsLaunchOnlyThroughAnInstalledDesktopEntry) {
    const QUrl entry = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/org.example.Editor.desktop"));
    services.workspace->applicationsByIdentifier.insert(QStringLiteral("org.example.Editor"), {entry});
    EXPECT_EQ(run(Action::launchApplication(QStringLiteral(" org.example.Editor "))).result, ActionResult::success());
    // The trimmed identifier is looked up twice, first for a single application and then for all
    // that match. The order is part of the check, and the entry found is the one launched.
    EXPECT_EQ(services.workspace->applicationQueries,
              (QStringList{QStringLiteral("one:org.example.Editor"), QStringLiteral("all:org.example.Editor")}));
    EXPECT_EQ(services.workspace->launched, (QList<QPair<QUrl, bool>>{{entry, true}}));

    EXPECT_EQ(errorOf(run(Action::launchApplication(QStringLiteral("org.example.Unknown")))),
              ActionError::notFound(QStringLiteral("Unable to resolve application")));
    EXPECT_EQ(errorOf(run(Action::launchApplication(QString()))),
              ActionError::invalidInput(QStringLiteral("Empty application identifier/path")));
    // Paths name any program or any desktop file; they are refused before anything is looked up.
    for (const auto &path : {QStringLiteral("/bin/sh"), QStringLiteral("/tmp/evil.desktop"), QStringLiteral("~/x")}) {
        EXPECT_EQ(errorOf(run(Action::launchApplication(path))),
                  ActionError::invalidInput(QStringLiteral("Not an application identifier")));
    }
    // The unknown, empty and path-like identifiers launched nothing.
    EXPECT_EQ(services.workspace->launched.size(), 1);

    // The entry is still found here, so the failure arises in the launch itself. The problem kind
    // is kept in the error, and the desktop's text is appended to a fixed prefix.
    services.workspace->launchError =
        ApplicationLaunchFailure{ApplicationLaunchProblem::programMissing, QStringLiteral("execv: No such file")};
    const auto failed = errorOf(run(Action::launchApplication(QStringLiteral("org.example.Editor"))));
    EXPECT_EQ(failed, ActionError::launchFailed(ApplicationLaunchProblem::programMissing,
                                                QStringLiteral("Failed to launch application: execv: No such file")))
        << "the desktop's reason is told";
    ASSERT_TRUE(failed);
    // Launch failures share their code with URLs and folders that could not be opened, so callers
    // that look only at the code treat them alike.
    EXPECT_EQ(failed->code(), ActionErrorCode::openFailed);
}

TEST_F(ActionExecutorTest, shortcutsRunThroughTheirUrl) {
    // The opener records the URL before answering no, so one run shows both the failure message
    // and the address that was built.
    services.workspace->openAnswer = false;
    EXPECT_EQ(errorOf(run(Action::runShortcut(QStringLiteral(" Morning Flow ")))),
              ActionError::openFailed(QStringLiteral("Failed to run shortcut")));
    ASSERT_EQ(services.workspace->opened.size(), 1);
    EXPECT_EQ(services.workspace->opened[0].scheme(), QStringLiteral("shortcuts"));
    EXPECT_EQ(services.workspace->opened[0].host(), QStringLiteral("run-shortcut"));
    // The name is trimmed first and then encoded: the outer spaces vanish and the inner one
    // becomes %20.
    EXPECT_EQ(services.workspace->opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("shortcuts://run-shortcut?name=Morning%20Flow"));
    run(Action::runShortcut(QStringLiteral("a&b=c+d")));
    // Characters with a meaning in a query must be encoded, or the name would fall apart: a&b=c+d
    // left as it is would read as a name of a followed by a second item b. Encoded, it stays one
    // value.
    EXPECT_EQ(services.workspace->opened[1].query(QUrl::FullyEncoded), QStringLiteral("name=a%26b%3Dc%2Bd"));
    EXPECT_EQ(errorOf(run(Action::runShortcut(QString()))),
              ActionError::invalidInput(QStringLiteral("Empty shortcut name")));
}

TEST_F(ActionExecutorTest, capturesCheckAccessAndMapFailuresLikeCommands) {
    services.captureAccess->granted = false;
    EXPECT_EQ(errorOf(run(Action(K::captureScreenFull))),
              ActionError::permissionDenied(ActionPermission::screenRecording));
    // A refused capture triggers the hook for screen recording, and the capturer is never started.
    EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("screenRecordingRequired")});
    EXPECT_TRUE(services.capturer->captures.isEmpty());

    services.captureAccess->granted = true;
    EXPECT_EQ(run(Action(K::captureScreenWindow)).result, ActionResult::success());
    // A window capture is told apart from the others by its arguments, which are recorded as a
    // list per capture.
    EXPECT_EQ(services.capturer->captures.last(), (QStringList{QStringLiteral("-i"), QStringLiteral("-W")}));

    // A failure with an exit status becomes commandFailed with the program and that status, here
    // 1; the command's own text is not part of the error.
    services.capturer->failure = CommandFailure{QStringLiteral("screen-capture"), 1, QStringLiteral("cancelled")};
    EXPECT_EQ(errorOf(run(Action(K::captureScreenSelection))),
              ActionError::commandFailed(QStringLiteral("screen-capture"), 1));
    EXPECT_TRUE(logsMention(QStringLiteral("Screen capture failed")));

    // Without an exit status there is no command result to report, so the failure becomes an
    // internal error that carries the text.
    services.capturer->failure = CommandFailure{QStringLiteral("screen-capture"), std::nullopt, QStringLiteral("x")};
    EXPECT_EQ(errorOf(run(Action(K::captureScreenSelection))), ActionError::internalError(QStringLiteral("x")));
}

TEST_F(ActionExecutorTest, windowStepsMapThePlacersErrors) {
    EXPECT_EQ(run(Action(K::windowLeftHalf)).result, ActionResult::success());
    ASSERT_EQ(services.placer->requests.size(), 1);
    EXPECT_EQ(services.placer->requests[0].placement()->placement, tavlo::WindowPlacement::leftHalf());

    using Error = tavlo::WindowFocusedFrameError;
    // The failure stays set until the next call replaces it, so each run below meets the kind set
    // just before it.
    const auto failWith = [this](Error::Kind kind) { services.placer->failure = Error(kind); };
    failWith(Error::Kind::accessDenied);
    EXPECT_EQ(errorOf(run(Action(K::windowMaximize))), ActionError::permissionDenied(ActionPermission::accessibility));
    failWith(Error::Kind::noFocusedApplication);
    // Having no focused application and having no focused window are both ordinary situations, so
    // they give the same skip rather than an error.
    EXPECT_EQ(run(Action(K::windowCenter)).result, ActionResult::skipped(ActionSkipReason::noFocusedWindow));
    failWith(Error::Kind::noFocusedWindow);
    EXPECT_EQ(run(Action(K::windowMoveToNextScreen)).result, ActionResult::skipped(ActionSkipReason::noFocusedWindow));
    failWith(Error::Kind::requestFailed);
    EXPECT_EQ(errorOf(run(Action(K::windowTopHalf))),
              ActionError::internalError(QStringLiteral("Windowing failed: ") +
                                         Error(Error::Kind::requestFailed).description()));
    // A window manager that keeps the window where it was (a tiled window) makes the step fail, with its reason.
    failWith(Error::Kind::refused);
    EXPECT_EQ(errorOf(run(Action(K::windowMaximize))),
              ActionError::unavailable(Error(Error::Kind::refused).description()));
    // One placer is made per run, and six window actions have run so far: the left half, two
    // maximizes, the centre, the next screen and the top half.
    EXPECT_EQ(services.placer->placersMade, 6);

    hooks.accessibilityGranted = false;
    EXPECT_EQ(errorOf(run(Action(K::windowTopHalf))), ActionError::permissionDenied(ActionPermission::accessibility));
    // The count has not moved, so the permission is checked before a placer is made.
    EXPECT_EQ(services.placer->placersMade, 6);
}

// The step ends with the window manager's answer, not when the request is sent: nothing is reported, and no later
// action starts, before it.
TEST_F(ActionExecutorTest, aWindowStepWaitsForTheWindowManagersAnswer) {
    // The placer now keeps its reply callback in pending instead of answering at once, which holds
    // the first step open while the second action waits in the queue.
    services.placer->answerLater = true;
    ActionExecutor executor(hooks.configuration(), services.dependencies(), scheduler);
    std::optional<ActionOutcome> placed;
    std::optional<ActionOutcome> typed;
    executor.execute(Action(K::windowRightHalf), [&](const ActionOutcome &outcome) { placed = outcome; });
    executor.execute(Action::keyboardShortcut(QStringLiteral("Ctrl+T")),
                     [&](const ActionOutcome &outcome) { typed = outcome; });
    scheduler.runPending();
    // The size is asserted because a reply is taken from this list below, and taking from an empty
    // list is not allowed.
    ASSERT_EQ(services.placer->pending.size(), 1);
    EXPECT_FALSE(placed);
    EXPECT_TRUE(services.keys->strokes.isEmpty());

    // Takes the stored reply out and calls it with a refusal. The queue has to move on after a
    // failure too, so the shortcut behind it is expected to finish in the next turn.
    services.placer->pending.takeFirst()(tavlo::WindowFocusedFrameError(tavlo::WindowFocusedFrameError::Kind::refused));
    scheduler.runPending();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->result.error()->code(), ActionErrorCode::unavailable);
    EXPECT_TRUE(typed);
}

TEST_F(ActionExecutorTest, hidingWithoutAFrontmostApplicationIsASkip) {
    // Without a frontmost application neither hiding nor quitting has a target, so both end as a
    // skip and not as a failure.
    services.workspace->hasFrontmost = false;
    EXPECT_EQ(run(Action(K::hideApplication)).result, ActionResult::skipped(ActionSkipReason::noFrontmostApplication));
    EXPECT_EQ(run(Action(K::quitApplication)).result, ActionResult::skipped(ActionSkipReason::noFrontmostApplication));
    services.workspace->hasFrontmost = true;
    EXPECT_EQ(run(Action(K::quitApplication)).result, ActionResult::success());
}

// Each key action ends once the display has taken its keys: what runs next cannot reach the display first.
TEST_F(ActionExecutorTest, mediaKeysPostTheDesktopsOwnKeys) {
    run(Action(K::mediaPlayPause));
    EXPECT_EQ(services.keys->strokesTaken, 1);
    run(Action(K::volumeUp));
    // The desktop's keys are sent without modifiers. The list holds the strokes of both runs
    // because they share the same services.
    EXPECT_EQ(services.keys->strokes, (QList<ActionKeyStroke>{{0x1010, {}}, {72, {}}}));
    EXPECT_EQ(services.keys->strokesTaken, 2);
}

// A capture never shows the program's own overlay, and shows the screen once what changed it has been drawn: the
// overlay is cleared before the screen is read, after the keys before it were taken, and the capture waits for one
// change for the overlay's going and one for a key, window or application action handed over with it. The changes
// are noted from before the first such action ran (a window may redraw itself before the capture begins) and no
// longer than the hand-over.
struct CaptureCase {
    // Also becomes the last part of the generated test's name, so it must be unique and use only
    // letters, digits and underscores.
    const char *name;
    // These actions are handed over directly before the capture with no scheduler turn in between,
    // which makes them one hand-over.
    QList<Action> before;
    bool overlayShown;
    // None: the screen is read at once.
    int changesAwaited;
};

class CaptureAfterActionsTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureAfterActionsTest, readsTheScreenOnceTheOverlayIsGoneAndWhatChangedItIsDrawn) {
    const auto &param = GetParam();
    foundation::ManualScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;
    services.workspace->applicationByIdentifier.insert(QStringLiteral("org.example.Editor"),
                                                       QUrl::fromLocalFile(QStringLiteral("/apps/editor.desktop")));
    services.overlay->shown = param.overlayShown;
    // No stroke count can equal -1, so the comparison below also fails if the overlay is never
    // cleared.
    qsizetype strokesTakenAtClear = -1;
    // Runs at the moment of clearing, which is the only time the order can be seen: the strokes
    // taken so far are noted, and no capture may exist yet.
    services.overlay->onClear = [&] {
        strokesTakenAtClear = services.keys->strokesTaken;
        EXPECT_TRUE(services.capturer->captures.isEmpty());
    };
    ActionExecutor executor(hooks.configuration(), services.dependencies(), scheduler);
    for (const auto &action : param.before) {
        // The empty braces pass no completion callback; the executor has to accept that and still
        // run the action.
        executor.execute(action, {});
    }
    std::optional<ActionOutcome> captured;
    executor.execute(Action(K::captureScreenFull), [&](const ActionOutcome &outcome) { captured = outcome; });
    scheduler.runPending();

    EXPECT_EQ(services.overlay->clears, 1);
    // Every stroke posted must have been taken by the time the overlay was cleared. After Ctrl+W
    // both numbers are 1, and in cases without a key both are 0.
    EXPECT_EQ(strokesTakenAtClear, services.keys->strokes.size());
    // Once, before anything of the hand-over ran.
    EXPECT_EQ(services.settling->notedFromKeys, QList<qsizetype>{0});
    // When changes are awaited, the first turn stops with the capture waiting. Calling the stored
    // callback stands for the screen having settled, and only the next turn may read it.
    if (param.changesAwaited > 0) {
        ASSERT_EQ(services.settling->changesAwaited, QList<int>{param.changesAwaited});
        EXPECT_TRUE(services.capturer->captures.isEmpty());
        EXPECT_FALSE(captured);
        services.settling->pending.takeFirst()();
        scheduler.runPending();
    } else {
        EXPECT_TRUE(services.settling->changesAwaited.isEmpty());
    }
    EXPECT_FALSE(services.settling->noting);
    EXPECT_EQ(services.capturer->captures.size(), 1);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->result, ActionResult::success());
}

// The overlay counts for one change and the actions together for at most one: two keys still give
// 1, while a key over a visible overlay gives 1 + 1 = 2. Opening a URL succeeds but is not among
// the actions waited for, so it gives 0.
INSTANTIATE_TEST_SUITE_P(
    ActionExecutor, CaptureAfterActionsTest,
    ::testing::Values(
        CaptureCase{"alone", {}, false, 0}, CaptureCase{"overOverlay", {}, true, 1},
        CaptureCase{"afterAKey", {Action::keyboardShortcut(QStringLiteral("Ctrl+W"))}, false, 1},
        CaptureCase{"afterAKeyOverOverlay", {Action::keyboardShortcut(QStringLiteral("Ctrl+W"))}, true, 2},
        CaptureCase{"afterTwoKeys", {Action::keyboardShortcut(QStringLiteral("Ctrl+W")), Action(K::copy)}, false, 1},
        CaptureCase{"afterAWindowPlacement", {Action(K::windowRightHalf)}, false, 1},
        CaptureCase{"afterHidingTheApplication", {Action(K::hideApplication)}, false, 1},
        CaptureCase{"afterQuittingTheApplication", {Action(K::quitApplication)}, false, 1},
        CaptureCase{
            "afterOpeningAnApplication", {Action::launchApplication(QStringLiteral("org.example.Editor"))}, false, 1},
        CaptureCase{"afterShowingTheDesktop", {Action(K::showDesktop)}, false, 1},
        // A key that did not go out changes nothing to wait for.
        CaptureCase{"afterAKeyThatFailed", {Action::keyboardShortcut(QStringLiteral("Ctrl+Nonsense"))}, false, 0},
        CaptureCase{"afterAnUrl", {Action::openURL(QStringLiteral("https://example.org"))}, false, 0}),
    [](const ::testing::TestParamInfo<CaptureCase> &info) { return std::string(info.param.name); });

// A capture handed over once the key before it has run belongs to another gesture: the screen is read at once, and
// the key alone noted nothing.
TEST(ActionExecutorQueue, aCaptureHandedOverLaterDoesNotWaitForAnEarlierKey) {
    foundation::ManualScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;
    ActionExecutor executor(hooks.configuration(), services.dependencies(), scheduler);
    executor.execute(Action::keyboardShortcut(QStringLiteral("Ctrl+W")), {});
    // This turn finishes the first hand-over. Without it the key and the capture would belong
    // together, and one change would be awaited, as in the afterAKey case.
    scheduler.runPending();
    ASSERT_EQ(services.keys->strokes.size(), 1);
    EXPECT_FALSE(services.settling->noting);
    executor.execute(Action(K::captureScreenFull), {});
    scheduler.runPending();
    EXPECT_TRUE(services.settling->changesAwaited.isEmpty());
    EXPECT_EQ(services.capturer->captures.size(), 1);
}

// A capture that cannot read the screen never asks about the changes noted for it: they are forgotten with the
// hand-over.
TEST(ActionExecutorQueue, changesNotedForACaptureThatDoesNotRunAreForgotten) {
    foundation::ManualScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;
    // Access is refused, so the capture ends before it reads the screen, although it was already
    // in the queue when the key started.
    services.captureAccess->granted = false;
    ActionExecutor executor(hooks.configuration(), services.dependencies(), scheduler);
    executor.execute(Action::keyboardShortcut(QStringLiteral("Ctrl+W")), {});
    executor.execute(Action(K::captureScreenFull), {});
    scheduler.runPending();
    // The changes were noted before the key ran, at a time when the refusal was not yet known.
    // That is why they have to be dropped explicitly afterwards.
    EXPECT_EQ(services.settling->notedFromKeys, QList<qsizetype>{0});
    EXPECT_FALSE(services.settling->noting);
    EXPECT_EQ(services.settling->forgotten, 1);
    EXPECT_TRUE(services.capturer->captures.isEmpty());
}

TEST(ActionExecutorQueue, runsActionsOneAtATimeInOrderAndNeverInsideExecute) {
    foundation::ManualScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;
    // The permission hook answers only when the test says so, as a dialog would.
    std::function<void(bool)> pendingAnswer;
    auto configuration = hooks.configuration();
    // Stores the reply instead of answering, so the action stays open in the middle of its
    // permission check for as long as the test wants.
    configuration.ensureAccessibilityPermission = [&](auto reply) { pendingAnswer = reply; };
    ActionExecutor executor(configuration, services.dependencies(), scheduler);

    QStringList finished;
    executor.execute(Action::copy(), [&](const ActionOutcome &) { finished.append(QStringLiteral("copy")); });
    executor.execute(Action::paste(), [&](const ActionOutcome &) { finished.append(QStringLiteral("paste")); });
    // Handing actions over must not start them: the permission is asked for only once the
    // scheduler turns.
    EXPECT_FALSE(pendingAnswer);
    scheduler.runPending();
    ASSERT_TRUE(pendingAnswer);
    EXPECT_TRUE(services.keys->strokes.isEmpty());

    // The variable is emptied before the reply is called. If the next action were started from
    // inside that call, its request would be stored again and the check two lines further down
    // would notice it.
    auto answer = std::exchange(pendingAnswer, nullptr);
    answer(true);
    // Copy completes within the reply itself, while paste needs another scheduler turn before it
    // even asks for permission.
    EXPECT_EQ(finished, QStringList{QStringLiteral("copy")});
    EXPECT_FALSE(pendingAnswer);
    scheduler.runPending();
    std::exchange(pendingAnswer, nullptr)(true);
    EXPECT_EQ(finished, (QStringList{QStringLiteral("copy"), QStringLiteral("paste")}));
    EXPECT_EQ(services.keys->strokes.size(), 2);
}

// A gesture's key goes out as soon as the turn that handed the action over is done: the start takes no posted event
// of its own, which would wake the loop once more and hold the key back behind everything queued meanwhile.
TEST(ActionExecutorQueue, startsAtTheEndOfTheTurnWithoutAPostedEvent) {
    foundation::QtScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;
    ActionExecutor executor(hooks.configuration(), services.dependencies(), scheduler);
    QEventLoop loop;
    executor.execute(Action::copy(), [&](const ActionOutcome &) { loop.quit(); });
    // Delivers whatever has been posted so far. A start that relied on a posted event would send
    // its key here, so the empty list on the next line rules that out.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(services.keys->strokes.isEmpty());

    // Only a guard against a hang: the loop quits long before.
    QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(services.keys->strokes.size(), 1);
}

TEST(ActionExecutorQueue, dropsLateAnswersOnceTheExecutorIsGone) {
    foundation::ManualScheduler scheduler;
    RecordingDesktopServices services;
    RecordingExecutorHooks hooks;
    std::function<void(bool)> pendingAnswer;
    auto configuration = hooks.configuration();
    configuration.ensureAccessibilityPermission = [&](auto reply) { pendingAnswer = reply; };
    bool completed = false;
    {
        // The executor is destroyed at the end of this block while its permission question is
        // still open. The services, hooks and scheduler are declared outside, so they outlive it.
        ActionExecutor executor(configuration, services.dependencies(), scheduler);
        executor.execute(Action::copy(), [&](const ActionOutcome &) { completed = true; });
        scheduler.runPending();
    }
    ASSERT_TRUE(pendingAnswer);
    // The reply handed to the hook is still callable after the executor's end. It must then do
    // nothing: no completion is reported and no key is sent.
    pendingAnswer(true);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(services.keys->strokes.isEmpty());
}

} // namespace

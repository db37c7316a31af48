/*
 * Runs actions one at a time in the order they were handed over. execute() appends to a queue, and
 * a task at the end of the loop's turn starts a Run for the first job; the Run plans the action's
 * steps and tries them in order until one succeeds, each later step being a fallback for those
 * before it. A handler answers through its reply, at once or much later, and that reply either
 * tries the next step or finishes the run, which schedules the next job. The queue, the running
 * flag and the record of screen changes live in one shared state that runs hold weakly, so an
 * answer that comes after the executor is gone does nothing and its completion is not called.
 */
#include "ordane/action_executor.h"

#include "ordane/action_payload_rules.h"
#include "ordane/action_preflight.h"
#include "ordane/action_titles.h"
#include "ordane/shortcut_text_parser.h"
#include "tavlo/window_focused_frame_error.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>

namespace ordane {

// The switch has no default, so a compiler can warn when a level is added without a text; a value
// outside the enumerators gives a null string.
QString rawValue(ActionLogLevel level) {
    switch (level) {
    case ActionLogLevel::debug:
        return QStringLiteral("debug");
    case ActionLogLevel::info:
        return QStringLiteral("info");
    case ActionLogLevel::warning:
        return QStringLiteral("warning");
    case ActionLogLevel::error:
        return QStringLiteral("error");
    }
    return {};
}

// The script error numbers that runScript reports as a refused automation permission instead of a
// failed script: -600 becomes permissionDenied, a number outside the set appleScriptFailed. The
// set is built at the first call and lives until the program ends, so the reference may be kept.
const QSet<std::int64_t> &ActionExecutor::automationDeniedErrorNumbers() {
    static const QSet<std::int64_t> numbers{-1743, -600};
    return numbers;
}

namespace detail {
// What the executor, its posted start and the current run share. The executor holds the lasting
// reference; tasks and runs hold weak ones and lock them only for the length of a callback.
struct ExecutorState : std::enable_shared_from_this<ExecutorState> {
    // An action that waits for its turn. The completion may be empty; finish() checks before
    // calling it.
    struct Job {
        Action action;
        ActionExecutor::Completion completion;
    };

    ExecutorState(ActionExecutorConfig config, ActionExecutorDependencies deps, foundation::Scheduler &scheduler)
        : configuration(std::move(config)), dependencies(std::move(deps)), scheduler(scheduler) {}

    ActionExecutorConfig configuration;
    ActionExecutorDependencies dependencies;
    // Not owned: it posts the starts and times the steps, so it must outlive this state.
    foundation::Scheduler &scheduler;
    // Jobs not yet started. The running one has already been taken out, which is why
    // captureFollows() sees only what comes after it.
    QList<Job> queue;
    // True from startNext() until the run's finish(). It is what keeps two actions from running at
    // the same time.
    bool running = false;
    // A key, window or application step changed the screen, and what was handed over with it has not all run yet: a
    // capture among it waits until the changed windows have drawn themselves anew.
    bool screenChanged = false;
    // The posted start of the next job. While it is pending no second one is posted.
    foundation::ScheduledTask kick;

    // Without a log hook the message is dropped. Otherwise the title of the action's kind goes in
    // front, as in "<title>: Invalid URL".
    void log(ActionLogLevel level, ActionKind kind, const QString &message) const {
        if (configuration.log) {
            configuration.log(level, logTitle(kind) + QStringLiteral(": ") + message);
        }
    }

    // May be called at any time: it does nothing during a run, since finish() calls it again, nor
    // when a start is already posted. Three actions handed over in one turn therefore post one
    // start, and all three are in the queue when the first begins.
    void scheduleNext() {
        if (running || queue.isEmpty() || kick.isPending()) {
            return;
        }
        // At the end of the turn, not on a turn of its own: the gesture's key then reaches its window as soon as
        // the release that ended the stroke has been answered, and the loop is not woken once more for it.
        kick = scheduler.postAtEndOfTurn([weak = weak_from_this()] {
            // The task may come up after the executor is gone; it then finds no state and does
            // nothing.
            if (auto self = weak.lock()) {
                self->startNext();
            }
        });
    }

    // Defined below Run, because it creates one.
    void startNext();

    // Whether a capture waits in what was handed over: actions handed over together are queued before the first
    // of them runs.
    bool captureFollows() const {
        // Plans every waiting action anew until a capture is found. A capture that is only a
        // fallback step counts too, since it may turn out to be the one that runs.
        return std::any_of(queue.cbegin(), queue.cend(), [](const Job &job) {
            const auto steps = ActionPreflight::plan(job.action).steps;
            return std::any_of(steps.cbegin(), steps.cend(), [](const ActionStep &step) {
                return step.method.kind() == ActionMethod::Kind::screenCapture;
            });
        });
    }
};
} // namespace detail

using detail::ExecutorState;

namespace {

using StateRef = std::weak_ptr<ExecutorState>;
using ResultReply = std::function<void(const ActionResult &)>;

// One execution of one action: the step loop and the step handlers. Every reply from a hook or a service
// comes back through guard(), which drops it once the executor is gone.
class Run : public std::enable_shared_from_this<Run> {
public:
    Run(std::shared_ptr<ExecutorState> state, Action action, ActionExecutor::Completion completion)
        : m_state(state), m_action(std::move(action)), m_completion(std::move(completion)) {}

    // An empty plan is answered here as a failure without attempts. Left to nextStep(), it would
    // reach finishWithoutSuccess() with nothing recorded and be reported as skipped for want of a
    // focused window.
    void start() {
        m_steps = ActionPreflight::plan(m_action).steps;
        if (m_steps.isEmpty()) {
            finish(
                {ActionResult::failure(ActionError::internalError(QStringLiteral("All execution steps failed"))), {}});
            return;
        }
        nextStep();
    }

private:
    // Turns a body that needs the state into a callback a service can keep. The argument types
    // cannot be deduced from the lambda, because type_identity_t blocks that, so callers name
    // them, as in guard<bool>(...).
    template <class... Args>
    std::function<void(Args...)>
    guard(std::type_identity_t<std::function<void(std::shared_ptr<ExecutorState>, Args...)>> body) {
        // The strong reference to the run is what keeps it alive between steps: startNext() lets
        // go of its own at once. The state is held weakly and locked for the call, so the body can
        // use it even if the executor is destroyed meanwhile.
        return [self = shared_from_this(), body = std::move(body)](Args... args) {
            if (auto state = self->m_state.lock()) {
                body(std::move(state), std::forward<Args>(args)...);
            }
        };
    }

    // Tries the step at m_index. start() calls it for the first step and the reply below for each
    // one after a failure or skip; when services answer at once, these calls nest, one level a
    // step.
    void nextStep() {
        auto state = m_state.lock();
        if (!state) {
            return;
        }
        if (m_index >= m_steps.size()) {
            finishWithoutSuccess(*state);
            return;
        }
        const ActionStep step = m_steps.at(m_index);
        // From before the step, not from the capture: a window that redraws itself between the two is not missed.
        if (changesTheScreen(step.method.kind()) && state->dependencies.screenSettling && state->captureFollows()) {
            // Only when a capture is waiting, as nothing else would ask for the changes. finish()
            // or prepareScreen() ends the noting if no wait does.
            state->dependencies.screenSettling->noteChanges();
        }
        // The measured time runs until the reply, so it includes a permission question the user
        // takes long to answer.
        const auto started = state->scheduler.now();
        runStep(*state, step, [self = shared_from_this(), step, started](const ActionResult &result) {
            auto state = self->m_state.lock();
            if (!state) {
                return;
            }
            // Failed and skipped steps are recorded as well. A refused script followed by a
            // command that works gives two attempts and a successful outcome.
            self->m_attempts.append({step, result, state->scheduler.now() - started});
            // Must come before finish(), which clears the flag when nothing is queued and
            // otherwise leaves it for the capture to come. A step that failed or was skipped does
            // not set it.
            if (result.isSuccess() && changesTheScreen(step.method.kind())) {
                state->screenChanged = true;
            }
            // The first success ends the run; the remaining steps were only fallbacks for this
            // one.
            if (result.isSuccess()) {
                self->finish({ActionResult::success(), self->m_attempts});
                return;
            }
            // Later results replace earlier ones of the same sort. A skip does not erase a failure
            // recorded before it.
            if (const auto *reason = result.skipReason()) {
                self->m_lastSkip = *reason;
            } else if (const auto *error = result.error()) {
                self->m_lastFailure = *error;
                // Remembered apart from m_lastFailure, which the failure of a fallback step
                // overwrites.
                if (error->code() == ActionErrorCode::permissionDenied &&
                    error->permission() == ActionPermission::automation) {
                    self->m_automationRefused = true;
                }
            }
            ++self->m_index;
            self->nextStep();
        });
    }

    // Chooses the outcome when no step succeeded. A failure outranks skips: failure then skip
    // reports the failure, while two skips report the reason of the second.
    void finishWithoutSuccess(ExecutorState &state) {
        if (!m_lastFailure) {
            finish({ActionResult::skipped(m_lastSkip.value_or(ActionSkipReason::noFocusedWindow)), m_attempts});
            return;
        }
        const ActionError failure = *m_lastFailure;
        const ActionOutcome outcome{ActionResult::failure(failure), m_attempts};
        // When the outcome itself names the accessibility permission, the automation hook is left
        // out, so the user is not pointed to a different permission than the one reported.
        const bool lastIsAccessibilityRefusal = failure.code() == ActionErrorCode::permissionDenied &&
                                                failure.permission() == ActionPermission::accessibility;
        if (!m_automationRefused || lastIsAccessibilityRefusal || !state.configuration.onAutomationDenied) {
            finish(outcome);
            return;
        }
        // Passed on only if the reported failure is the automation refusal. If a script was
        // refused and the fallback command then ended with status 1, the hook is still called, but
        // without a number, and the outcome stays the command's failure.
        std::optional<std::int64_t> errorNumber;
        if (failure.code() == ActionErrorCode::permissionDenied &&
            failure.permission() == ActionPermission::automation) {
            errorNumber = failure.appleScriptErrorNumber();
        }
        // The run ends when the hook answers, so the next action waits until then.
        state.configuration.onAutomationDenied(
            errorNumber, guard<>([self = shared_from_this(), outcome](auto) { self->finish(outcome); }));
    }

    // Every end of a run comes through here. Only the first call counts, so the completion is
    // called at most once and the queue is not moved on twice.
    void finish(const ActionOutcome &outcome) {
        if (m_finished) {
            return;
        }
        m_finished = true;
        // Called while running is still true: an action that the completion hands over is only
        // queued, and the scheduleNext() below starts it. Because it is in the queue by then, it
        // also counts as following this one when the screen change is cleared.
        if (m_completion) {
            m_completion(outcome);
        }
        // Locked only now, because the completion may have destroyed the executor.
        if (auto state = m_state.lock()) {
            state->running = false;
            // A capture handed over later, once all this has run, belongs to nothing that changed the screen.
            if (state->queue.isEmpty()) {
                state->screenChanged = false;
                if (const auto &settling = state->dependencies.screenSettling) {
                    settling->forgetChanges();
                }
            }
            // Posts the next start instead of making it here, so a long queue does not nest one
            // run inside another.
            state->scheduleNext();
        }
    }

    // Asks a permission hook; a refusal fails the step, a grant runs `body`.
    void withPermission(ExecutorState &state, ActionPermission permission, ResultReply reply,
                        std::function<void(std::shared_ptr<ExecutorState>)> body) {
        // Any permission but automation goes to the accessibility hook. Screen recording does not
        // come this way; capture() handles it with a check and a hook of its own.
        const auto &hook = permission == ActionPermission::automation
                               ? state.configuration.ensureAutomationPermission
                               : state.configuration.ensureAccessibilityPermission;
        // A missing hook counts as a grant, and the body runs before this call returns.
        if (!hook) {
            body(state.shared_from_this());
            return;
        }
        // The step stays open until the hook answers. A refusal fails only this step; the run goes
        // on to the next one.
        hook(guard<bool>([permission, reply, body](auto state, bool granted) {
            if (!granted) {
                reply(ActionResult::failure(ActionError::permissionDenied(permission)));
                return;
            }
            body(std::move(state));
        }));
    }

    // Hands the step to the handler of its kind. The payload is dereferenced unchecked, so a
    // method must carry the one that belongs to its kind. Both step and reply are references that
    // end with the call, so whatever answers later works on copies.
    void runStep(ExecutorState &state, const ActionStep &step, const ResultReply &reply) {
        const ActionMethod &method = step.method;
        switch (method.kind()) {
        case ActionMethod::Kind::keyEvent:
            withPermission(state, ActionPermission::accessibility, reply,
                           [stroke = *method.keyStroke(), reply](auto state) { postStroke(*state, stroke, reply); });
            return;
        case ActionMethod::Kind::keyEventFromKeyboardShortcut: {
            // The text is read before any permission is asked: text that names no key needs none.
            const auto stroke = parseShortcutText(*method.text());
            // The parsed stroke then takes the same way as a ready keyEvent; unreadable text fails
            // this step as invalid input.
            if (!stroke) {
                const QString message = QStringLiteral("Failed to parse keyboard shortcut");
                state.log(ActionLogLevel::warning, m_action.kind(), message);
                reply(ActionResult::failure(ActionError::invalidInput(message)));
                return;
            }
            withPermission(state, ActionPermission::accessibility, reply,
                           [stroke = *stroke, reply](auto state) { postStroke(*state, stroke, reply); });
            return;
        }
        case ActionMethod::Kind::appleScript:
            runScript(state, *method.script(), reply);
            return;
        case ActionMethod::Kind::command:
            runCommand(state, *method.commandLine(), reply);
            return;
        case ActionMethod::Kind::workspaceOpenURLString:
            openURL(state, *method.text(), reply);
            return;
        case ActionMethod::Kind::workspaceOpenFolderPath:
            openFolder(state, *method.text(), reply);
            return;
        case ActionMethod::Kind::workspaceLaunchApplication:
            launchApplication(state, *method.text(), reply);
            return;
        case ActionMethod::Kind::workspaceRunShortcut:
            runShortcut(state, *method.text(), reply);
            return;
        case ActionMethod::Kind::screenCapture:
            capture(state, *method.captureArguments(), reply);
            return;
        case ActionMethod::Kind::windowing:
            withPermission(state, ActionPermission::accessibility, reply,
                           [execution = *method.windowingExecution(), reply](auto state) {
                               placeWindow(*state, execution, reply);
                           });
            return;
        case ActionMethod::Kind::applicationControlHideFrontmost:
            // The service answers with a plain bool, so an application that did not hide is
            // reported in the same way as having none in front: skipped, not failed.
            reply(state.dependencies.workspace->hideFrontmostApplication()
                      ? ActionResult::success()
                      : ActionResult::skipped(ActionSkipReason::noFrontmostApplication));
            return;
        case ActionMethod::Kind::applicationControlTerminateFrontmost:
            reply(state.dependencies.workspace->terminateFrontmostApplication()
                      ? ActionResult::success()
                      : ActionResult::skipped(ActionSkipReason::noFrontmostApplication));
            return;
        }
        // Reached only by a kind outside the cases above. Without this reply the run would never
        // finish and the queue would stand still.
        reply(ActionResult::failure(ActionError::internalError(QStringLiteral("Unknown execution method"))));
    }

    // Runs once the permission is settled and replies before returning. The wait has to come
    // before the reply, because the reply may already lead on to the next action.
    static void postStroke(ExecutorState &state, const ActionKeyStroke &stroke, const ResultReply &reply) {
        auto &poster = *state.dependencies.keyEventPoster;
        if (poster.postKeyStroke(stroke.keyCode, stroke.modifiers)) {
            // Whatever follows (the next action, the overlay's clearing) reaches the display after the keys.
            poster.waitUntilTaken();
            reply(ActionResult::success());
        } else {
            reply(ActionResult::failure(ActionError::internalError(QStringLiteral("Failed to post key press event"))));
        }
    }

    // The order is permission, then the launcher if the script needs it, then the script, then the
    // translation of its failure. A refused permission ends the step before anything is launched.
    void runScript(ExecutorState &state, const ActionMethod::Script &script, const ResultReply &reply) {
        const auto kind = m_action.kind();
        // Takes the state as an argument instead of capturing it, so waiting for the launcher does
        // not keep the executor's state alive.
        const auto execute = [kind, source = script.source,
                              reply](std::shared_ptr<ExecutorState> state,
                                     std::function<void(std::optional<AppleScriptFailure>)> onResult) {
            state->dependencies.appleScriptExecutor->execute(source, std::move(onResult));
            (void)kind;
        };
        const auto onResult = guard<std::optional<AppleScriptFailure>>(
            [kind, reply](auto state, std::optional<AppleScriptFailure> failure) {
                if (!failure) {
                    reply(ActionResult::success());
                    return;
                }
                state->log(ActionLogLevel::error, kind, QStringLiteral("Desktop function failed: ") + failure->message);
                // The order decides. An unavailable function is reported as such even if an error
                // number came with it; then a missing number, then the numbers that mean a
                // refusal, then all others, which keep their number.
                if (failure->unavailable) {
                    reply(ActionResult::failure(ActionError::unavailable(failure->message)));
                } else if (!failure->errorNumber) {
                    reply(ActionResult::failure(ActionError::appleScriptFailed(failure->message, std::nullopt)));
                } else if (ActionExecutor::automationDeniedErrorNumbers().contains(*failure->errorNumber)) {
                    reply(ActionResult::failure(
                        ActionError::permissionDenied(ActionPermission::automation, failure->errorNumber)));
                } else {
                    reply(
                        ActionResult::failure(ActionError::appleScriptFailed(failure->message, failure->errorNumber)));
                }
            });
        withPermission(
            state, ActionPermission::automation, reply,
            [self = shared_from_this(), requiresLauncher = script.requiresSystemEvents, execute, onResult](auto state) {
                if (!requiresLauncher) {
                    execute(state, onResult);
                    return;
                }
                // This reply carries no result, so the script runs whatever came of the launch,
                // and a problem shows up as the script's own failure.
                state->dependencies.systemEventsLauncher->ensureRunning(
                    self->guard<>([execute, onResult](auto state) { execute(state, onResult); }));
            });
    }

    // Shared by commands and captures. A program that ended with status 1 gives commandFailed with
    // its path and the 1. Without a status, when it did not start or ran out of time, only the
    // message can tell why, so that goes into an internal error.
    static ActionResult commandResult(const std::optional<CommandFailure> &failure) {
        if (!failure) {
            return ActionResult::success();
        }
        if (failure->status) {
            return ActionResult::failure(ActionError::commandFailed(failure->path, *failure->status));
        }
        return ActionResult::failure(ActionError::internalError(failure->message));
    }

    // Needs no permission. The path and the arguments go to the runner separately, just as the
    // plan holds them.
    void runCommand(ExecutorState &state, const ActionMethod::Command &command, const ResultReply &reply) {
        state.dependencies.commandRunner->run(
            command.path, command.arguments,
            guard<std::optional<CommandFailure>>(
                [reply](auto, std::optional<CommandFailure> failure) { reply(commandResult(failure)); }));
    }

    // Access is checked before the screen is prepared, so a capture that cannot happen neither
    // takes the overlay off nor waits for the screen.
    void capture(ExecutorState &state, const QStringList &arguments, const ResultReply &reply) {
        const auto kind = m_action.kind();
        if (!state.dependencies.screenCaptureAccessChecker->hasScreenCaptureAccess()) {
            state.log(ActionLogLevel::warning, kind, QStringLiteral("Screen Recording permission required"));
            const auto denied = ActionResult::failure(ActionError::permissionDenied(ActionPermission::screenRecording));
            if (!state.configuration.onScreenRecordingRequired) {
                reply(denied);
                return;
            }
            // The refusal is reported only after the hook has answered; the hook cannot turn it
            // into a success.
            state.configuration.onScreenRecordingRequired(guard<>([reply, denied](auto) { reply(denied); }));
            return;
        }
        // Guarded because it may run only after the overlay has gone and the screen has settled,
        // and the executor can be gone by then.
        const auto read = guard<>([self = shared_from_this(), arguments, kind, reply](auto state) {
            state->dependencies.screenCapturer->capture(
                arguments, self->guard<std::optional<CommandFailure>>(
                               [kind, reply](auto state, std::optional<CommandFailure> failure) {
                                   if (failure) {
                                       state->log(ActionLogLevel::warning, kind,
                                                  QStringLiteral("Screen capture failed"));
                                   }
                                   reply(commandResult(failure));
                               }));
        });
        prepareScreen(state, read);
    }

    // Before a capture reads the screen: the program's own overlay is taken off it (the stroke that ran this
    // gesture must never be in the picture), then the capture waits for what changed the screen to show: the
    // overlay's going, and the change of an earlier key, window or application action of the same hand-over, which
    // may come late (a window redraws itself when its program gets to it). Each is one change to wait for: the screen
    // does not tell the two apart, and when they come together the wait lasts to its bound.
    void prepareScreen(ExecutorState &state, const std::function<void()> &then) {
        // Taken and cleared in one go, so one change is waited for once. After a key and two
        // captures, the first capture waits for the key's change and the second does not.
        const bool changedBefore = std::exchange(state.screenChanged, false);
        const auto settle = guard<bool>([changedBefore, then](auto state, bool overlayShown) {
            const auto &settling = state->dependencies.screenSettling;
            // A key before the capture and a stroke still shown make 2, either one alone makes 1,
            // neither makes 0.
            const int changes = (changedBefore ? 1 : 0) + (overlayShown ? 1 : 0);
            if (!settling) {
                then();
            } else if (changes > 0) {
                settling->whenStill(changes, then);
            } else {
                // Noting may have begun before the overlay was cleared or before an earlier step
                // that then failed. With nothing to wait for it is stopped here, since whenStill()
                // will not do it.
                settling->forgetChanges();
                then();
            }
        });
        if (const auto &overlay = state.dependencies.overlayClearing) {
            // Noted from before the overlay goes: the server redraws what it covered as it takes it off.
            if (const auto &settling = state.dependencies.screenSettling) {
                settling->noteChanges();
            }
            overlay->clearForCapture(settle);
            return;
        }
        // Without an overlay only the change of an earlier action can count.
        settle(false);
    }

    // Judged by kind, not by what the step really did. Commands, opened URLs and folders,
    // shortcuts and captures give false, so a later capture does not wait for their windows. A
    // kind added later falls under the default until it is listed here.
    static bool changesTheScreen(ActionMethod::Kind kind) {
        switch (kind) {
        case ActionMethod::Kind::keyEvent:
        case ActionMethod::Kind::keyEventFromKeyboardShortcut:
        case ActionMethod::Kind::windowing:
        case ActionMethod::Kind::workspaceLaunchApplication:
        case ActionMethod::Kind::applicationControlHideFrontmost:
        case ActionMethod::Kind::applicationControlTerminateFrontmost:
        // The desktop functions: show the desktop, switch workspaces.
        case ActionMethod::Kind::appleScript:
            return true;
        default:
            return false;
        }
    }

    // The last part of openURL(), openFolder() and runShortcut(). The opener tells only whether it
    // took the URL, so the caller supplies the text for a failure.
    void openWithWorkspace(ExecutorState &state, const QUrl &url, const QString &failureMessage,
                           const ResultReply &reply) {
        state.dependencies.workspace->open(
            url, guard<bool>([reply, failureMessage](auto, bool opened) {
                reply(opened ? ActionResult::success()
                             : ActionResult::failure(ActionError::openFailed(failureMessage)));
            }));
    }

    void openURL(ExecutorState &state, const QString &text, const ResultReply &reply) {
        const QString trimmed = text.trimmed();
        // Strict mode makes a malformed text an invalid URL instead of repairing it. The URL is
        // used only after the check below has passed.
        const QUrl url(trimmed, QUrl::StrictMode);
        // A stored action is checked again here: it may come from a file or the clipboard, and a text without a
        // scheme would reach the opener as a local path or, starting with "-", as an option.
        if (!isOpenableURLText(trimmed)) {
            const QString message = QStringLiteral("Invalid URL");
            state.log(ActionLogLevel::warning, m_action.kind(), message);
            reply(ActionResult::failure(ActionError::invalidInput(message)));
            return;
        }
        openWithWorkspace(state, url, QStringLiteral("Failed to open URL"), reply);
    }

    void openFolder(ExecutorState &state, const QString &text, const ResultReply &reply) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            const QString message = QStringLiteral("Folder path is empty");
            state.log(ActionLogLevel::warning, m_action.kind(), message);
            reply(ActionResult::failure(ActionError::invalidInput(message)));
            return;
        }
        // A path that is still relative is completed from the program's working directory, so the
        // check and the opener see the same absolute path.
        const QString path = QFileInfo(expandedHomePath(trimmed)).absoluteFilePath();
        // Only folders: the opener would run a desktop entry or a script handed to it as a file.
        if (!isExistingFolderPath(path)) {
            const QString message = QStringLiteral("Folder does not exist");
            state.log(ActionLogLevel::error, m_action.kind(), message);
            reply(ActionResult::failure(ActionError::notFound(message)));
            return;
        }
        // Built from a local path, so a "#" or "?" in a folder's name stays part of the path
        // instead of starting a fragment or query.
        openWithWorkspace(state, QUrl::fromLocalFile(path), QStringLiteral("Failed to open folder"), reply);
    }

    // Checks the text, looks the identifier up among the installed applications and starts what
    // was found. Empty text or text that is no identifier is invalid input; an identifier without
    // an entry is not found.
    void launchApplication(ExecutorState &state, const QString &text, const ResultReply &reply) {
        const auto kind = m_action.kind();
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            const QString message = QStringLiteral("Empty application identifier/path");
            state.log(ActionLogLevel::warning, kind, message);
            reply(ActionResult::failure(ActionError::invalidInput(message)));
            return;
        }
        if (!isApplicationIdText(trimmed)) {
            const QString message = QStringLiteral("Not an application identifier");
            state.log(ActionLogLevel::warning, kind, message);
            reply(ActionResult::failure(ActionError::invalidInput(message)));
            return;
        }
        auto &workspace = *state.dependencies.workspace;
        const auto byIdentifier = workspace.applicationURL(trimmed);
        const auto candidates = workspace.applicationURLs(trimmed);
        // The direct answer wins. The first entry of the list is used only when there is none.
        std::optional<QUrl> url = byIdentifier;
        if (!url && !candidates.isEmpty()) {
            url = candidates.first();
        }
        // Holds this and the workspace without owning them, which works because it is called
        // before the function returns. What outlives the call is the guarded reply, and that holds
        // copies.
        const auto launch = [this, &workspace, kind, reply](const QUrl &target) {
            workspace.openApplication(
                target, true,
                guard<std::optional<ApplicationLaunchFailure>>(
                    [kind, reply](auto state, std::optional<ApplicationLaunchFailure> failure) {
                        if (!failure) {
                            reply(ActionResult::success());
                            return;
                        }
                        // The desktop's reason names no payload ("execv: No such file or directory"), so the log
                        // may carry it; the user's notice says why from the problem.
                        const QString message = QStringLiteral("Failed to launch application: ") + failure->description;
                        state->log(ActionLogLevel::error, kind, message);
                        reply(ActionResult::failure(ActionError::launchFailed(failure->problem, message)));
                    }));
        };
        // Only installed desktop entries are launched; a path to a program or a desktop file is never run.
        if (!url) {
            const QString message = QStringLiteral("Unable to resolve application");
            state.log(ActionLogLevel::error, kind, message);
            reply(ActionResult::failure(ActionError::notFound(message)));
            return;
        }
        launch(*url);
    }

    void runShortcut(ExecutorState &state, const QString &text, const ResultReply &reply) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            const QString message = QStringLiteral("Empty shortcut name");
            state.log(ActionLogLevel::warning, m_action.kind(), message);
            reply(ActionResult::failure(ActionError::invalidInput(message)));
            return;
        }
        // For a shortcut named "A & B" the query becomes name=A%20%26%20B. Unescaped, the "&"
        // would end the name after "A ".
        QUrl url;
        url.setScheme(QStringLiteral("shortcuts"));
        url.setHost(QStringLiteral("run-shortcut"));
        // Every character outside the unreserved set is escaped, so "&", "=", "+" and "#" stay in the name.
        url.setQuery(QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed)));
        if (!url.isValid()) {
            const QString message = QStringLiteral("Failed to build shortcut URL");
            state.log(ActionLogLevel::error, m_action.kind(), message);
            reply(ActionResult::failure(ActionError::internalError(message)));
            return;
        }
        openWithWorkspace(state, url, QStringLiteral("Failed to run shortcut"), reply);
    }

    // Turns the placer's answer into a result. A missing application or window is a skip, because
    // there was nothing to place; a window manager that refused counts as unavailable; errors
    // without a case of their own become internal errors.
    static void placeWindow(ExecutorState &state, const WindowingExecution &execution, const ResultReply &reply) {
        // Not wrapped in guard(), as this function is static; the reply it calls locks the state
        // itself and does nothing once the executor is gone.
        const auto answer = [reply](std::optional<tavlo::WindowFocusedFrameError> error) {
            if (!error) {
                reply(ActionResult::success());
                return;
            }
            switch (error->kind()) {
            case tavlo::WindowFocusedFrameError::Kind::accessDenied:
                reply(ActionResult::failure(ActionError::permissionDenied(ActionPermission::accessibility)));
                return;
            case tavlo::WindowFocusedFrameError::Kind::noFocusedApplication:
            case tavlo::WindowFocusedFrameError::Kind::noFocusedWindow:
                reply(ActionResult::skipped(ActionSkipReason::noFocusedWindow));
                return;
            case tavlo::WindowFocusedFrameError::Kind::refused:
                reply(ActionResult::failure(ActionError::unavailable(error->description())));
                return;
            default:
                reply(ActionResult::failure(
                    ActionError::internalError(QStringLiteral("Windowing failed: ") + error->description())));
                return;
            }
        };
        // An exception while the placer is made or asked becomes a failed step. Let through, it
        // would leave the run without a reply and the queue stuck behind it.
        try {
            // Destroyed at the end of this block, often before the answer comes;
            // WindowFocusedPlacing allows for that.
            auto placer = state.dependencies.makeWindowFocusedPlacer();
            if (const auto *placement = execution.placement()) {
                placer->place(*placement, answer);
            } else {
                // An execution that is not a placement is taken to be a move, so one of the two
                // must be set.
                placer->move(*execution.move(), answer);
            }
        } catch (const std::exception &error) {
            reply(ActionResult::failure(
                ActionError::internalError(QStringLiteral("Windowing failed: ") + QString::fromUtf8(error.what()))));
        }
    }

    // Weak, so a reply that a service still holds does not keep the executor's services alive.
    StateRef m_state;
    Action m_action;
    ActionExecutor::Completion m_completion;
    QList<ActionStep> m_steps;
    // The step being tried. It moves on only after a failure or a skip.
    qsizetype m_index = 0;
    QList<ActionAttempt> m_attempts;
    // The latest failure; once set, the run can no longer end as skipped.
    std::optional<ActionError> m_lastFailure;
    // The latest skip reason, used only if no step failed.
    std::optional<ActionSkipReason> m_lastSkip;
    // Stays true once any script step was refused, whatever the later steps report.
    bool m_automationRefused = false;
    bool m_finished = false;
};

} // namespace

// Checks again when the posted task runs, not only when it was posted.
void ExecutorState::startNext() {
    if (running || queue.isEmpty()) {
        return;
    }
    // Set before start(), since a step that answers at once can finish the whole run inside that
    // call. Set afterwards, the flag would stay true and no further action would start.
    running = true;
    auto job = queue.takeFirst();
    // No reference to the run is kept here; the callbacks it hands out keep it alive until the
    // last one is dropped.
    std::make_shared<Run>(shared_from_this(), std::move(job.action), std::move(job.completion))->start();
}

ActionExecutor::ActionExecutor(ActionExecutorConfig configuration, ActionExecutorDependencies dependencies,
                               foundation::Scheduler &scheduler)
    : m_state(std::make_shared<detail::ExecutorState>(std::move(configuration), std::move(dependencies), scheduler)) {}

// Releases the state. Actions still waiting are dropped and a running one stops at its next reply,
// in both cases without a call of the completion.
ActionExecutor::~ActionExecutor() = default;

// Does not run the action within the call, so a caller can hand over several in a row and have all
// of them queued before the first starts. An empty completion is allowed.
void ActionExecutor::execute(const Action &action, Completion completion) {
    m_state->queue.append({action, std::move(completion)});
    m_state->scheduleNext();
}

// The reference is valid only as long as the executor lives.
const ActionExecutorConfig &ActionExecutor::configuration() const {
    return m_state->configuration;
}

} // namespace ordane

/*
 * Runs one gesture action at a time by sending it down one of two paths. Core actions go to a
 * shared executor, built on first use, whose callback logs a failure and adds it to the gesture's
 * run report; the program's own custom actions are handled here directly. Permission questions
 * from the shared executor are routed to the permission coordinator, and its log lines to this
 * program's log channel.
 */
#include "sorvel/infrastructure/gesture_action_executor.h"

#include "sorvel/infrastructure/application_launch_reason.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/notification_names.h"

#include "ordane/action_titles.h"

namespace sorvel {

namespace {
// An action as the log names it: the English title the menus show, never a name from code or a payload.
QString logName(const GestureAction &action) {
    // An action is either a core action or a custom one, so once this test fails the custom
    // identifier can be dereferenced without a check.
    if (const auto *core = action.coreAction()) {
        return ordane::logTitle(core->kind());
    }
    const auto identifier = *action.customIdentifier();
    // Both the configured identifier and the bare name are accepted, here and in execute(); a
    // spelling added to one place must be added to the other, or the log and the behaviour part
    // ways.
    if (identifier == AppConfiguration::GestureActions::toggleGestureRecognition ||
        identifier == QLatin1String("toggleGestureRecognition")) {
        return QStringLiteral("Turn Gestures On or Off");
    }
    if (identifier == AppConfiguration::GestureActions::openMainWindow ||
        identifier == QLatin1String("openMainWindow")) {
        return QStringLiteral("Open Sorvel");
    }
    // An identifier from a file or the clipboard is outside text and is not written out.
    return QStringLiteral("an unknown action");
}

LogLevel logLevel(ordane::ActionLogLevel level) {
    switch (level) {
    case ordane::ActionLogLevel::debug:
        return LogLevel::debug;
    case ordane::ActionLogLevel::info:
        return LogLevel::info;
    case ordane::ActionLogLevel::warning:
        return LogLevel::warning;
    case ordane::ActionLogLevel::error:
        return LogLevel::error;
    }
    // Reached only by a value outside the enumeration; it is logged at the highest level rather
    // than lost.
    return LogLevel::error;
}
} // namespace

// The checker is taken from the member because the parameter has been moved from by then. This
// needs m_dependencies to be declared before m_accessibilityChecker, since members are initialised
// in declaration order.
GestureActionExecutor::GestureActionExecutor(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)), m_accessibilityChecker(m_dependencies.accessibilityPermissionChecker) {}

GestureActionExecutor::~GestureActionExecutor() = default;

void GestureActionExecutor::configure(RecognizerProvider gestureRecognizerProvider,
                                      std::shared_ptr<grantel::PermissionChecking> accessibilityPermissionChecker) {
    // Both are read when they are used, not when the shared executor is built, so a later
    // configure() also takes effect for an executor that already exists. The checker given here
    // replaces the one from the constructor, even when it is null.
    m_recognizerProvider = std::move(gestureRecognizerProvider);
    m_accessibilityChecker = std::move(accessibilityPermissionChecker);
}

void GestureActionExecutor::execute(const GestureAction &action) {
    // Without a run report a failed action is only logged and the user is told nothing.
    execute(action, nullptr);
}

std::shared_ptr<GestureRunReport> GestureActionExecutor::beginGestureRun(const QString &gestureName) const {
    // One report is meant for all actions of a gesture: the caller passes it to execute() with
    // each of them, so their failures gather in one place.
    return std::make_shared<GestureRunReport>(gestureName, m_dependencies.notifier, m_dependencies.strings);
}

namespace {
// A free function, so that the failure callback can call it with its own copies instead of
// reaching back into the executor.
QString titleOf(const std::function<QString(const GestureAction &)> &localizedTitle, const GestureAction &action) {
    if (localizedTitle) {
        return localizedTitle(action);
    }
    if (const auto *core = action.coreAction()) {
        return ordane::logTitle(core->kind());
    }
    return QStringLiteral("Sorvel");
}
} // namespace

QString GestureActionExecutor::actionTitle(const GestureAction &action) const {
    return titleOf(m_dependencies.actionTitle, action);
}

std::optional<QString> GestureActionExecutor::actionSubject(const GestureAction &action,
                                                            const GestureRunReport &run) const {
    const auto *core = action.coreAction();
    return core ? run.subject(*core, m_dependencies.applicationName) : std::nullopt;
}

void GestureActionExecutor::execute(const GestureAction &action, const std::shared_ptr<GestureRunReport> &run) {
    const auto &logger = m_dependencies.logger;
    logger.debug([&] {
        std::optional<QString> bundleIdentifier;
        if (m_dependencies.frontmostApplicationQuery) {
            if (const auto frontmost = m_dependencies.frontmostApplicationQuery->frontmostApplication()) {
                bundleIdentifier = frontmost->bundleIdentifier;
            }
        }
        // "unknown" stands for both cases: no query was supplied, or the query found no frontmost
        // application.
        return QStringLiteral("Executing action: %1 for app: %2")
            .arg(logName(action), bundleIdentifier.value_or(QStringLiteral("unknown")));
    });

    // The callback captures copies and not `this`, so an outcome may arrive without relying on
    // this object. `logger` is a local reference, but capturing it by value copies the channel
    // itself.
    if (const auto *core = action.coreAction()) {
        // Queued: the shared executor starts it once this turn is over, after the actions handed over before it.
        // The log names the action in English as the program's menus do; the user reads the title in their language.
        // Both are made only for a failure: the localized title reads the language settings, and nearly every
        // action succeeds.
        sharedActionExecutor().execute(
            *core, [logger, run, kind = core->kind(), localizedTitle = m_dependencies.actionTitle,
                    applicationName = m_dependencies.applicationName, strings = m_dependencies.strings,
                    action](const ordane::ActionOutcome &outcome) {
                if (const auto *error = outcome.result.error()) {
                    logger.error(ordane::logTitle(kind) + QStringLiteral(": failed: ") + error->debugDescription());
                    if (!run) {
                        return;
                    }
                    const QString title = titleOf(localizedTitle, action);
                    // The notification names what the action was about; the log line above never does.
                    const auto subject = run->subject(*action.coreAction(), applicationName);
                    // The opener's bare refusal of a Shortcut would not tell why: no desktop here has them.
                    if (kind == ordane::ActionKind::runShortcut) {
                        run->actionFailed(title, run->text(QStringLiteral("gestures.run.failed.reason.no.shortcuts")),
                                          subject);
                        return;
                    }
                    if (kind == ordane::ActionKind::launchApplication) {
                        // The trimmed id serves for the lookup and as the fallback name: if no
                        // name is found for "firefox", the message says "firefox" instead of
                        // leaving a gap.
                        const QString id = action.coreAction()->text().trimmed();
                        const QString name = applicationName ? applicationName(id) : QString();
                        // Takes the place of missing strings. It is declared outside the condition
                        // because `texts` may refer to it until the reason has been made.
                        const KeyStringLookup keys;
                        const StringLookup &texts = strings ? *strings : keys;
                        if (const auto reason = applicationLaunchReason(*error, name.isEmpty() ? id : name, texts)) {
                            // "Mail is no longer installed" names the application already.
                            run->actionFailed(title, *reason,
                                              applicationLaunchReasonNamesApplication(*error) ? std::nullopt : subject);
                            return;
                        }
                    }
                    // Takes every other kind of action, and launches for which
                    // applicationLaunchReason() returned nothing, such as Problem::other; the
                    // report then gets the whole error.
                    run->actionFailed(title, *error, subject);
                }
            });
        return;
    }

    const auto identifier = *action.customIdentifier();
    if (identifier == AppConfiguration::GestureActions::toggleGestureRecognition ||
        identifier == QLatin1String("toggleGestureRecognition")) {
        toggleRecognition();
    } else if (identifier == AppConfiguration::GestureActions::openMainWindow ||
               identifier == QLatin1String("openMainWindow")) {
        openMainWindow();
    } else {
        // The identifier may come from an imported file: the log names the kind only.
        logger.warning(QStringLiteral("Unhandled custom gesture action"));
    }
}

void GestureActionExecutor::toggleRecognition() {
    // Tasks that have run are dropped before the new one is added, so the list does not grow with
    // each toggle; pending ones stay.
    std::erase_if(m_tasks, [](const foundation::ScheduledTask &task) { return !task.isPending(); });
    m_tasks.push_back(m_dependencies.scheduler->post([this] {
        // The recognizer is looked up when the task runs, not when it is posted, so the provider
        // set last is the one asked. A missing provider and a provider without a recognizer end
        // the same way.
        auto *recognizer = m_recognizerProvider ? m_recognizerProvider() : nullptr;
        if (!recognizer) {
            m_dependencies.logger.error(QStringLiteral("Gesture recognizer unavailable for toggle action"));
            return;
        }
        recognizer->toggle();
    }));
}

void GestureActionExecutor::openMainWindow() {
    // Runs within the calling turn, unlike the toggle. The program is activated before the window
    // is asked for, and either step is left out when its dependency is absent.
    if (m_dependencies.activateCurrentApp) {
        m_dependencies.activateCurrentApp();
    }
    if (m_dependencies.notificationCenter) {
        m_dependencies.notificationCenter->post(NotificationNames::openMainWindow);
    }
}

// Every core action goes through this one instance, which is what keeps actions of successive
// calls in order; a new executor for each call would have no common queue.
ordane::ActionExecutor &GestureActionExecutor::sharedActionExecutor() {
    if (!m_sharedActionExecutor) {
        m_sharedActionExecutor = m_dependencies.makeActionExecutor(makeActionExecutorConfig());
    }
    return *m_sharedActionExecutor;
}

ordane::ActionExecutorConfig GestureActionExecutor::makeActionExecutorConfig() {
    // Guards the one callback below that uses `this`: it must check `alive` before it touches
    // m_accessibilityChecker. The others hold their own copies of the coordinator or the logger
    // and need no such check.
    const std::weak_ptr<int> alive = m_lifetime;
    const auto coordinator = m_dependencies.permissionCoordinator;
    ordane::ActionExecutorConfig config;
    config.ensureAccessibilityPermission = [this, alive, coordinator](ordane::ActionExecutorConfig::Reply<bool> reply) {
        if (!alive.lock() || !coordinator) {
            // Each of these callbacks must answer on every path, as the executor learns the
            // outcome only through `reply`. Without a coordinator the answer is false, as if the
            // permission were refused.
            reply(false);
            return;
        }
        coordinator->ensureAccessibilityPermission(m_accessibilityChecker, false, std::move(reply));
    };
    config.ensureAutomationPermission = [coordinator](ordane::ActionExecutorConfig::Reply<bool> reply) {
        if (!coordinator) {
            reply(false);
            return;
        }
        coordinator->ensureAutomationPermission(false, std::move(reply));
    };
    config.onAutomationDenied = [coordinator](std::optional<std::int64_t>,
                                              ordane::ActionExecutorConfig::Reply<> reply) {
        // The guidance is shown without holding up the executor.
        if (coordinator) {
            coordinator->presentAutomationGuidance();
        }
        reply();
    };
    config.onScreenRecordingRequired = [coordinator](ordane::ActionExecutorConfig::Reply<> reply) {
        // With nobody to notify, the reply is given at once; otherwise it is handed on and the
        // coordinator decides when to answer.
        if (!coordinator) {
            reply();
            return;
        }
        coordinator->notifyScreenRecordingRequired(std::move(reply));
    };
    config.log = [logger = m_dependencies.logger](ordane::ActionLogLevel level, const QString &message) {
        logger.log(logLevel(level), message);
    };
    return config;
}

} // namespace sorvel

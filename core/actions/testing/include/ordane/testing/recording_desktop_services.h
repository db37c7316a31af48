/*
 * Stands in for the desktop services and executor hooks in tests, recording what was asked and
 * answering with values the test sets. Replies run inside the call itself, except those of
 * RecordingScreenSettling and of a window placer with answerLater set, which wait in a pending
 * list. RecordingDesktopServices shares its doubles with the dependencies it builds, so a test can
 * change answers and read records through its fields while an executor uses them.
 * RecordingExecutorHooks supplies the matching configuration, whose callbacks write back into that
 * object.
 */
#pragma once

#include "ordane/action_executor_config.h"
#include "ordane/action_executor_dependencies.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ordane::doubles {

// Recording doubles of every desktop service. Each answers at once with what the test set and records the call.

struct RecordingKeyEventPoster final : KeyEventPosting {
    QList<ActionKeyStroke> strokes;
    bool answer = true;
    // How many of the strokes the display had taken when their actions ended.
    qsizetype strokesTaken = 0;
    bool postKeyStroke(quint16 keyCode, ActionModifiers modifiers) override {
        // Recorded even when the answer is false, so strokes counts attempts and not successes.
        strokes.append({keyCode, modifiers});
        return answer;
    }
    // Takes a snapshot and does not block. After two strokes, a wait and a third stroke,
    // strokesTaken is 2 while strokes holds 3.
    void waitUntilTaken() override { strokesTaken = strokes.size(); }
};

struct RecordingWorkspace final : WorkspaceOpening {
    QList<QUrl> opened;
    bool openAnswer = true;
    // The single and the plural lookup read separate tables, so an application entered in one is
    // not found through the other. A test of code that uses both must fill both.
    QHash<QString, QUrl> applicationByIdentifier;
    QHash<QString, QList<QUrl>> applicationsByIdentifier;
    QStringList applicationQueries;
    QList<QPair<QUrl, bool>> launched;
    std::optional<ApplicationLaunchFailure> launchError;
    bool hasFrontmost = true;
    int hides = 0;
    int terminations = 0;

    void open(const QUrl &url, std::function<void(bool)> reply) override {
        opened.append(url);
        // The reply runs before open returns, so whatever the caller needs in its reply must be in
        // place before the call.
        reply(openAnswer);
    }
    std::optional<QUrl> applicationURL(const QString &identifier) override {
        // Both lookups write to one list, and the prefixes "one:" and "all:" tell them apart while
        // keeping their relative order.
        applicationQueries.append(QStringLiteral("one:") + identifier);
        const auto found = applicationByIdentifier.constFind(identifier);
        return found == applicationByIdentifier.constEnd() ? std::nullopt : std::optional<QUrl>(*found);
    }
    QList<QUrl> applicationURLs(const QString &identifier) override {
        applicationQueries.append(QStringLiteral("all:") + identifier);
        // An identifier without an entry gives an empty list, and the query is recorded all the
        // same.
        return applicationsByIdentifier.value(identifier);
    }
    void openApplication(const QUrl &url, bool activates,
                         std::function<void(std::optional<ApplicationLaunchFailure>)> reply) override {
        launched.append({url, activates});
        reply(launchError);
    }
    bool hideFrontmostApplication() override {
        // Counted even when there is no frontmost application; hasFrontmost only decides the
        // answer.
        ++hides;
        return hasFrontmost;
    }
    bool terminateFrontmostApplication() override {
        ++terminations;
        return hasFrontmost;
    }
};

struct RecordingDesktopBridge final : AppleScriptExecuting {
    QStringList sources;
    std::optional<AppleScriptFailure> failure;
    void execute(const QString &source, std::function<void(std::optional<AppleScriptFailure>)> reply) override {
        sources.append(source);
        // The same failure goes to every call until the test changes it; left unset, each script
        // is reported without one.
        reply(failure);
    }
};

struct RecordingSystemEventsLauncher final : SystemEventsLaunching {
    int calls = 0;
    void ensureRunning(std::function<void()> reply) override {
        ++calls;
        reply();
    }
};

struct RecordingCommandRunner final : CommandRunning {
    QList<QPair<QString, QStringList>> runs;
    std::optional<CommandFailure> failure;
    void run(const QString &path, const QStringList &arguments,
             std::function<void(std::optional<CommandFailure>)> reply) override {
        // Nothing is started: the path and arguments are kept in call order, and the reply carries
        // the failure the test set.
        runs.append({path, arguments});
        reply(failure);
    }
};

struct RecordingScreenCapturer final : ScreenCapturing {
    QList<QStringList> captures;
    std::optional<CommandFailure> failure;
    // A fixed label; capture never uses it to start a program.
    QString programPath() const override { return QStringLiteral("screen-capture"); }
    void capture(const QStringList &arguments, std::function<void(std::optional<CommandFailure>)> reply) override {
        captures.append(arguments);
        reply(failure);
    }
};

// The program's own overlay: counts each clearing and answers at once, with `shown`.
struct RecordingOverlayClearing final : ScreenOverlayClearing {
    int clears = 0;
    bool shown = false;
    // Called at each clearing, before the answer.
    std::function<void()> onClear;
    void clearForCapture(std::function<void(bool)> reply) override {
        // The count goes up before onClear runs, so the callback already sees this clearing. As
        // shown is read after it, the callback can still change the answer.
        ++clears;
        if (onClear) {
            onClear();
        }
        reply(shown);
    }
};

// Waits for the screen to be still until the test hands the answers out from `pending`. Records when changes began
// to be noted, counted in the keys posted by then, and the changes each wait asked for.
struct RecordingScreenSettling final : ScreenSettling {
    // Must be given the same poster the code under test posts to, or the key counts in
    // notedFromKeys would not reflect its strokes.
    explicit RecordingScreenSettling(std::shared_ptr<RecordingKeyEventPoster> keys) : m_keys(std::move(keys)) {}
    QList<std::function<void()>> pending;
    QList<int> changesAwaited;
    bool noting = false;
    // Keys posted when noting began, once per noting.
    QList<qsizetype> notedFromKeys;
    int forgotten = 0;
    void noteChanges() override {
        // exchange returns the old value, so only the call that starts noting adds an entry. With
        // two strokes posted, calling this twice records a single 2.
        if (!std::exchange(noting, true)) {
            notedFromKeys.append(m_keys->strokes.size());
        }
    }
    void forgetChanges() override {
        // Has no effect while a wait is pending: the check comes first, so noting is left on and
        // forgotten does not count the call.
        if (pending.isEmpty() && std::exchange(noting, false)) {
            ++forgotten;
        }
    }
    void whenStill(int changes, std::function<void()> reply) override {
        // Starts noting if the caller has not, so each wait has a starting point recorded.
        noteChanges();
        changesAwaited.append(changes);
        // Noting ends before the reply runs, so a reply that begins a new wait is recorded as a
        // fresh noting. Calling the entry does not remove it from pending; the test should take it
        // out first, since the reply may append to the list. The entry holds a plain this, so the
        // double must still exist when it is called.
        pending.append([this, reply = std::move(reply)] {
            noting = false;
            reply();
        });
    }

private:
    std::shared_ptr<RecordingKeyEventPoster> m_keys;
};

struct FixedScreenCaptureAccess final : ScreenCaptureAccessChecking {
    bool granted = true;
    bool hasScreenCaptureAccess() override { return granted; }
};

// What every placer made by the factory records, and what it answers. With `answerLater`, answers wait in
// `pending` until the test hands them out, as the window manager's answer comes on a later turn.
struct WindowPlacerLog {
    QList<WindowingExecution> requests;
    int placersMade = 0;
    std::optional<tavlo::WindowFocusedFrameError> failure;
    bool answerLater = false;
    QList<WindowFocusedPlacing::Answer> pending;
};

// Keeps its records in the shared log and not in itself, because the factory gives each placer
// away in a unique_ptr. The log stays readable after a placer is destroyed.
struct RecordingWindowPlacer final : WindowFocusedPlacing {
    explicit RecordingWindowPlacer(std::shared_ptr<WindowPlacerLog> log) : m_log(std::move(log)) {}
    void place(const WindowPlacementRequest &request, Answer answer) override {
        m_log->requests.append(WindowingExecution::placeFocusedWindow(request));
        respond(std::move(answer));
    }
    void move(const WindowMoveRequest &request, Answer answer) override {
        m_log->requests.append(WindowingExecution::moveFocusedWindow(request));
        respond(std::move(answer));
    }

private:
    void respond(Answer answer) {
        if (m_log->answerLater) {
            // A held answer does not carry failure with it: the test passes the outcome itself
            // when it calls the entry.
            m_log->pending.append(std::move(answer));
            return;
        }
        answer(m_log->failure);
    }

public:
private:
    std::shared_ptr<WindowPlacerLog> m_log;
};

// One recording double of each service, wired into executor dependencies.
struct RecordingDesktopServices {
    std::shared_ptr<RecordingKeyEventPoster> keys = std::make_shared<RecordingKeyEventPoster>();
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    std::shared_ptr<RecordingDesktopBridge> bridge = std::make_shared<RecordingDesktopBridge>();
    std::shared_ptr<RecordingSystemEventsLauncher> launcher = std::make_shared<RecordingSystemEventsLauncher>();
    std::shared_ptr<RecordingCommandRunner> commands = std::make_shared<RecordingCommandRunner>();
    std::shared_ptr<RecordingScreenCapturer> capturer = std::make_shared<RecordingScreenCapturer>();
    std::shared_ptr<FixedScreenCaptureAccess> captureAccess = std::make_shared<FixedScreenCaptureAccess>();
    std::shared_ptr<WindowPlacerLog> placer = std::make_shared<WindowPlacerLog>();
    std::shared_ptr<RecordingOverlayClearing> overlay = std::make_shared<RecordingOverlayClearing>();
    // Members are initialized in declaration order, so keys must stay declared above this one.
    // Assigning a new poster to keys later would leave settling counting the strokes of the old
    // one.
    std::shared_ptr<RecordingScreenSettling> settling = std::make_shared<RecordingScreenSettling>(keys);

    // Each call hands out the same shared doubles, so executors built from one instance add to the
    // same records.
    ActionExecutorDependencies dependencies() const {
        return {keys,
                workspace,
                bridge,
                launcher,
                commands,
                capturer,
                captureAccess,
                [log = placer] {
                    // The capture copies the shared pointer and not this, so the factory keeps
                    // working, and keeps the log alive, after this struct is gone.
                    ++log->placersMade;
                    return std::make_unique<RecordingWindowPlacer>(log);
                },
                overlay,
                settling};
    }
};

// Executor hooks that answer as the test set and record each call.
struct RecordingExecutorHooks {
    bool accessibilityGranted = true;
    bool automationGranted = true;
    QStringList calls;
    QList<std::optional<std::int64_t>> automationDenied;
    QList<QPair<ActionLogLevel, QString>> logs;

    // The callbacks capture this, so the hooks object must outlive the configuration and stay at
    // the same address. They are matched to the configuration's fields by position.
    ActionExecutorConfig configuration() {
        return {
            [this](auto reply) {
                calls.append(QStringLiteral("accessibility"));
                reply(accessibilityGranted);
            },
            [this](auto reply) {
                calls.append(QStringLiteral("automation"));
                reply(automationGranted);
            },
            [this](std::optional<std::int64_t> number, auto reply) {
                calls.append(QStringLiteral("automationDenied"));
                // The numbers line up in order with the "automationDenied" entries in calls; an
                // absent number is stored as nullopt.
                automationDenied.append(number);
                reply();
            },
            [this](auto reply) {
                calls.append(QStringLiteral("screenRecordingRequired"));
                reply();
            },
            [this](ActionLogLevel level, const QString &message) {
                // Messages go to logs alone, so logging does not disturb the order of requests
                // that calls records.
                logs.append({level, message});
            },
        };
    }
};

} // namespace ordane::doubles

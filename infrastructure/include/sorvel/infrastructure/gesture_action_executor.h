#pragma once

#include "foundation/notification_center.h"
#include "foundation/scheduler.h"
#include "grantel/permission_checking.h"
#include "grantel/system_permission_coordinator.h"
#include "ordane/action_executor.h"
#include "pellum/gesture_recognizer_controlling.h"
#include "runtime/application_querying.h"
#include "runtime/desktop_notifying.h"
#include "sorvel/core/gesture_action.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/infrastructure/gesture_run_report.h"

#include <functional>
#include <memory>
#include <vector>

namespace sorvel {

// Runs one stored action of a gesture. The program's own actions (toggle recognition, open the main window) are
// handled here; every other action is handed, in order, to one shared action executor made on first use, which
// runs them one at a time on later turns. The executor's permission hooks go to the permission coordinator and
// its log to this executor's channel. Nothing is thrown or returned: failures are log lines, which name an action
// as the user knows it, never its payload; an action run as part of a gesture's run also tells the user, through
// that run's report (one notification per run at most). The composition root makes one; GUI thread only.
class GestureActionExecutor {
public:
    using RecognizerProvider = std::function<pellum::GestureRecognizerControlling *()>;
    using ActionExecutorFactory =
        std::function<std::unique_ptr<ordane::ActionExecutor>(ordane::ActionExecutorConfig configuration)>;

    struct Dependencies {
        std::shared_ptr<const runtime::FrontmostApplicationQuerying> frontmostApplicationQuery;
        // Brings the program to the front (runtime::activateCurrentApp over the program's presentation).
        std::function<void()> activateCurrentApp;
        foundation::NotificationCenter *notificationCenter = nullptr;
        foundation::Scheduler *scheduler = nullptr;
        std::shared_ptr<grantel::SystemPermissionCoordinator> permissionCoordinator;
        // The checker handed to the coordinator when an action needs Accessibility, until configure() replaces it.
        std::shared_ptr<grantel::PermissionChecking> accessibilityPermissionChecker;
        ActionExecutorFactory makeActionExecutor;
        LogChannel logger;
        // Where the user is told that a gesture's action failed; none: nobody is told.
        std::shared_ptr<runtime::DesktopNotifying> notifier = nullptr;
        // The texts of those notifications.
        std::shared_ptr<const StringLookup> strings = nullptr;
        // The title the user knows an action by; none: the action library's English title.
        std::function<QString(const GestureAction &)> actionTitle = {};
        // The name the user knows an application by, from its id, for the notification of an Open Application
        // that failed; none: the id itself.
        std::function<QString(const QString &applicationId)> applicationName = {};
    };

    explicit GestureActionExecutor(Dependencies dependencies);
    ~GestureActionExecutor();
    GestureActionExecutor(const GestureActionExecutor &) = delete;
    GestureActionExecutor &operator=(const GestureActionExecutor &) = delete;

    // The recognition pipeline calls it once it has its recogniser.
    void configure(RecognizerProvider gestureRecognizerProvider,
                   std::shared_ptr<grantel::PermissionChecking> accessibilityPermissionChecker);

    void execute(const GestureAction &action);
    // Runs the action as part of `run`: a failure is told to the user through it.
    void execute(const GestureAction &action, const std::shared_ptr<GestureRunReport> &run);

    // A new run of the gesture named `gestureName`, told through this executor's notifier.
    std::shared_ptr<GestureRunReport> beginGestureRun(const QString &gestureName) const;
    // The title the user knows the action by.
    QString actionTitle(const GestureAction &action) const;
    // What the action is about, as `run`'s notification names it (GestureRunReport::subject).
    std::optional<QString> actionSubject(const GestureAction &action, const GestureRunReport &run) const;

    // The hooks the shared action executor is made with.
    ordane::ActionExecutorConfig makeActionExecutorConfig();
    const std::shared_ptr<grantel::PermissionChecking> &accessibilityPermissionChecker() const {
        return m_accessibilityChecker;
    }

private:
    ordane::ActionExecutor &sharedActionExecutor();
    void toggleRecognition();
    void openMainWindow();

    Dependencies m_dependencies;
    std::shared_ptr<grantel::PermissionChecking> m_accessibilityChecker;
    RecognizerProvider m_recognizerProvider;
    std::unique_ptr<ordane::ActionExecutor> m_sharedActionExecutor;
    std::vector<foundation::ScheduledTask> m_tasks;
    // Hooks and completions of the shared executor hold it weakly.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// The shared-model face of the executor for the screens (test-running a gesture's actions).
class GestureActionExecutorAdapter final : public GestureActionExecuting {
public:
    explicit GestureActionExecutorAdapter(GestureActionExecutor &executor) : m_executor(&executor) {}
    void execute(const GestureAction &action) override { m_executor->execute(action); }

private:
    GestureActionExecutor *m_executor;
};

} // namespace sorvel

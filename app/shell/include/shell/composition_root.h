#pragma once

#include "features/services/environment_values.h"
#include "features/services/gestures_store_box.h"
#include "features/services/registered_apps_store_box.h"
#include "features/services/system_permissions_store_box.h"
#include "features/settings/settings_navigator.h"
#include "foundation/freed_memory.h"
#include "foundation/notification_center.h"
#include "foundation/observed_modifier_keys.h"
#include "foundation/scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/permission_checking.h"
#include "grantel/system_permission_coordinator.h"
#include "grantel/system_permissions_store.h"
#include "ordane/action_availability.h"
#include "ordane/shortcuts_listing.h"
#include "pellum/gesture_recognizer_box.h"
#include "runtime/application_presentation.h"
#include "runtime/desktop_notifying.h"
#include "runtime/workspace.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"

#include <QProcessEnvironment>

#include <functional>
#include <memory>

namespace tavlo {
class WindowListProvider;
}

namespace sorvel {
class GestureOverlayCoordinator;
class InputEventSource;
class WindowChangeWatching;
class RecognitionPipeline;
} // namespace sorvel

namespace sorvel::shell {

// What the program hands the composition root: the desktop services it chose (live ones in main(), doubles in
// tests). The root keeps references; everything here must outlive it.
struct ShellPlatform {
    foundation::Scheduler &scheduler;
    foundation::NotificationCenter &notificationCenter;
    // The user's settings (the stores persist into them outside test mode).
    UserDefaults &defaults;
    runtime::Workspace &workspace;
    runtime::ApplicationPresenting &presentation;
    const foundation::WallClock &wallClock;
    std::shared_ptr<grantel::PermissionChecking> permissionChecker;
    std::shared_ptr<const StringLookup> strings;
    std::shared_ptr<grantel::PermissionGuidancePresenting> guidancePresenter;
    GestureActionExecutor::ActionExecutorFactory makeActionExecutor;
    // Used outside test mode only.
    std::function<std::shared_ptr<InputEventSource>()> makeInputEventSource;
    std::function<std::shared_ptr<const tavlo::WindowListProvider>()> makeWindowListProvider;
    // Null: the window list is read at every press.
    std::function<std::shared_ptr<WindowChangeWatching>()> makeWindowChangeWatcher = {};
    // Where the user is told that a gesture's action failed. Null: nobody is told (the log still is).
    std::shared_ptr<runtime::DesktopNotifying> notifier = {};
    // Which actions this desktop can run, for the screens. Null: the fixed table of what no desktop here can.
    std::shared_ptr<const ordane::ActionAvailability> actionAvailability = {};
    // This desktop's file manager and browser, asked on the first start only. Null: the fallback seeds.
    std::function<DesktopApplicationDefaults()> desktopApplicationDefaults = {};
    // Where the pipeline writes the modifier keys held at each right-button release; the action executor's key
    // poster reads them there. Null: the poster asks the desktop for every key stroke.
    std::shared_ptr<foundation::ObservedModifierKeys> releaseModifiers = {};
    // The stroke's overlay, which the action executor also takes off the screen before a capture. Null: the pipeline
    // makes its own.
    std::shared_ptr<GestureOverlayCoordinator> strokeOverlay = {};
    // The Name each application's desktop entry writes now, for the names stored from it in earlier versions. Null:
    // stored names are taken as they are.
    WrittenDesktopEntryName writtenDesktopEntryName = {};
};

// Everything the screens and menus share, made once. Copies share the same objects.
struct Bootstrap {
    // The observable boxes the screens bind to.
    std::shared_ptr<features::GesturesStoreBox> gesturesStore;
    std::shared_ptr<features::RegisteredAppsStoreBox> registeredAppsStore;
    std::shared_ptr<features::SystemPermissionsStoreBox> permissionsStore;
    // Which settings page to show next.
    std::shared_ptr<features::SettingsNavigator> settingsNavigator;
    // The persisted stores under the boxes (the pipeline and the quit-time flush use them).
    std::shared_ptr<GesturesStore> gesturesStoreBase;
    std::shared_ptr<RegisteredAppsStore> registeredAppsStoreBase;
    // The recogniser's observable face (owned by the pipeline, or by the root in test mode).
    pellum::GestureRecognizerBox *gestureRecognizer = nullptr;
    // Stops recognition when it runs, starts it otherwise; nothing without a pipeline. GUI thread.
    std::function<void()> toggleGestureRecognition;
    std::shared_ptr<GesturesImportExportService> importExportService;
    std::shared_ptr<GestureActionExecutor> gestureActionExecutor;
    std::shared_ptr<GestureActionExecuting> gestureActionExecuting;
    std::shared_ptr<ordane::ShortcutsListing> shortcutsListing;
    std::shared_ptr<grantel::SystemPermissionCoordinator> permissionCoordinator;
    // The import/export service and the Shortcuts listing as the screens reach them.
    std::shared_ptr<features::EnvironmentValues> environmentValues;
    // Gives the heap freed by a large change back to the system; asked after every store change of many items
    // and when the import sheet of a large import is gone.
    std::shared_ptr<foundation::FreedMemoryHandBack> freedMemory;
};

// Builds every store and service once and decides between the live and the test-mode variants. Test mode (the
// test-host variable present): stores over empty persistences with no debounce and no log, no seeding of
// applications, no pipeline, and a recogniser that never starts by itself.
class CompositionRoot {
public:
    static std::unique_ptr<CompositionRoot> make(ShellPlatform platform, const QProcessEnvironment &environment);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot &) = delete;
    CompositionRoot &operator=(const CompositionRoot &) = delete;

    const Bootstrap &bootstrap() const { return m_bootstrap; }
    bool isTestMode() const { return m_testMode; }
    RecognitionPipeline *pipeline() const { return m_pipeline.get(); }
    // The settings the stores write to: the user's outside test mode, a private in-memory set in it.
    UserDefaults &storeDefaults() const { return *m_storeDefaults; }

    // Called once the event loop has ended. Tearing the pipeline down stops the recogniser, and a stop records
    // recognition as switched off; from here on that is not written to the user's settings, so recognition comes
    // back at the next start as the user left it.
    void prepareForShutdown();

    // The eight guidance texts of the permission coordinator, from the "Shared" table.
    static grantel::SystemPermissionGuidanceStrings guidanceStrings(const StringLookup &strings);

private:
    explicit CompositionRoot(ShellPlatform platform);
    void makeStores();
    void makeTestStores();
    void makeStandaloneRecognizer();
    // Asks for the freed heap back after a store change that adds or removes many gestures or applications.
    void handBackMemoryAfterLargeChanges();

    ShellPlatform m_platform;
    bool m_testMode = false;
    std::unique_ptr<InMemoryUserDefaults> m_testDefaults;
    UserDefaults *m_storeDefaults = nullptr;
    Bootstrap m_bootstrap;
    // The test-mode recogniser and its box; the pipeline owns its own.
    std::shared_ptr<void> m_standaloneRecognizer;
    std::unique_ptr<pellum::GestureRecognizerBox> m_standaloneBox;
    qsizetype m_storedGestures = 0;
    qsizetype m_storedApps = 0;
    foundation::ObservationToken m_gestureCountWatch;
    foundation::ObservationToken m_appCountWatch;
    // Destroyed first: it holds the stores and the executor.
    std::shared_ptr<RecognitionPipeline> m_pipeline;
    std::shared_ptr<bool> m_shuttingDown = std::make_shared<bool>(false);
};

// Logs the coordinator's warnings on the permissions channel.
class SorvelPermissionLogger final : public grantel::SystemPermissionLogger {
public:
    void log(const QString &message) override;
};

} // namespace sorvel::shell

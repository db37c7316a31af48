/*
 * Builds the program's long-lived objects in one pass and keeps them in the root's bootstrap:
 * stores first, then the permission coordinator, the services and the action executor, and the
 * gesture recogniser last, as later steps take what earlier ones made. Test mode walks the same
 * path with in-memory defaults, empty persistence and a recogniser that catches nothing. Many
 * objects refer to the platform's services without owning them, so those must outlive the root. At
 * the end of the run prepareForShutdown has to come before capture is stopped, because it flips a
 * flag that the recogniser's preferences consult.
 */
#include "shell/composition_root.h"

#include "shell/shell_environment.h"

#include "features/gesture_actions/gesture_action_catalog.h"
#include "features/gesture_actions/gesture_action_parameter_sheet_model.h"
#include "pellum/gesture_recognizer.h"
#include "pipeline/gesture_event_tap_manager.h"
#include "pipeline/gesture_overlay_coordinator.h"
#include "pipeline/input_event_source.h"
#include "pipeline/recognition_pipeline.h"
#include "pipeline/under_cursor_activation.h"
#include "runtime/application_querying.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/infrastructure/background_executor.h"
#include "sorvel/infrastructure/defaults_gesture_preferences.h"
#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/registered_apps_persistence.h"
#include "sorvel/infrastructure/store_factory.h"
#include "sorvel/infrastructure/system_pasteboard.h"
#include "tavlo/window_list_provider.h"

#include <chrono>
#include <cstdlib>

namespace sorvel::shell {

namespace {

// The event source of the test-mode recogniser, which is never started: it catches nothing.
class InertInputEventSource final : public InputEventSource {
public:
    // Refuses to start, which agrees with isRunning staying false: a caller that checks either one
    // sees that no capture is going on.
    bool start(Handler) override { return false; }
    void stop() override {}
    bool isRunning() const override { return false; }
    void setPaused(bool) override {}
    // No click is posted, but the callback still runs, before this returns, so that a caller
    // waiting for the click to settle is not left waiting. The callback may be empty.
    void postRightClick(pellum::GesturePoint, foundation::Duration, std::function<void()> settled) override {
        if (settled) {
            settled();
        }
    }
    void postRightButtonRelease(pellum::GesturePoint) override {}
    void setCaptureLostHandler(std::function<void()>) override {}
};

// The recogniser's settings in the user defaults, except that the recogniser's on/off is not written once the
// program shuts down: stopping capture on the way out is not the user switching recognition off.
class ShutdownGuardedGesturePreferences final : public pellum::GesturePreferences {
public:
    // The flag is shared rather than copied: it is still false when this object is made, and a
    // later change by the root has to be seen here. Sharing it also keeps it readable if these
    // preferences outlive the root.
    ShutdownGuardedGesturePreferences(UserDefaults &defaults, std::shared_ptr<const bool> shuttingDown)
        : m_base(defaults), m_shuttingDown(std::move(shuttingDown)) {}

    bool gestureEnabled() const override { return m_base.gestureEnabled(); }
    void setGestureEnabled(bool enabled) override {
        // With recognition on, a stop during shutdown would store false and the next launch would
        // find it off. Once the flag is set the write is dropped and the stored true stays.
        if (!*m_shuttingDown) {
            m_base.setGestureEnabled(enabled);
        }
    }
    double minMovementThreshold() const override { return m_base.minMovementThreshold(); }
    double directionChangeThreshold() const override { return m_base.directionChangeThreshold(); }
    bool activateAppUnderCursorOnRightClick() const override { return m_base.activateAppUnderCursorOnRightClick(); }
    std::optional<double> maxGestureDuration() const override { return m_base.maxGestureDuration(); }
    bool onboardingGesturePerformed() const override { return m_base.onboardingGesturePerformed(); }
    // Not guarded: a gesture performed for onboarding is recorded even while the program shuts
    // down.
    void setOnboardingGesturePerformed(bool performed) override { m_base.setOnboardingGesturePerformed(performed); }

private:
    DefaultsGesturePreferences m_base;
    std::shared_ptr<const bool> m_shuttingDown;
};

// Shows nothing and reports at once that it is done, so that a permission request in test mode
// never waits for a user to answer.
class NoGuidancePresenter final : public grantel::PermissionGuidancePresenting {
public:
    void present(const QString &, const QString &, const QString &, std::function<void()> done) override {
        if (done) {
            done();
        }
    }
};

} // namespace

// Every message goes out as a warning, as the interface passes no level along.
void SorvelPermissionLogger::log(const QString &message) {
    SorvelLogger::permissions().warning(message);
}

// The texts fill the struct by position, not by name: two swapped lines would still compile and
// put a message where a title belongs. Keep this order equal to that of the fields.
grantel::SystemPermissionGuidanceStrings CompositionRoot::guidanceStrings(const StringLookup &strings) {
    const QString table = QStringLiteral("Shared");
    const auto text = [&](const char *key) { return strings.string(QString::fromLatin1(key), table); };
    return grantel::SystemPermissionGuidanceStrings{
        text("shared.permissions.accessibility.guidance.title"),
        text("shared.permissions.accessibility.guidance.message"),
        text("shared.permissions.automation.guidance.title"),
        text("shared.permissions.automation.guidance.message"),
        text("shared.permissions.screenrecording.guidance.title"),
        text("shared.permissions.screenrecording.guidance.message"),
        text("shared.permissions.open.settings"),
        text("shared.permissions.cancel"),
    };
}

// Only stores the platform. The bootstrap stays unfilled until make has run its steps.
CompositionRoot::CompositionRoot(ShellPlatform platform) : m_platform(std::move(platform)) {}

// The pipeline was handed the dereferenced action executor and platform services, not shares in
// them, so it is let go here, while they still exist, whatever the order of the member
// declarations. The recogniser pointer in the bootstrap must not be used after this.
CompositionRoot::~CompositionRoot() {
    m_pipeline.reset();
    m_standaloneBox.reset();
}

std::unique_ptr<CompositionRoot> CompositionRoot::make(ShellPlatform platform, const QProcessEnvironment &environment) {
    std::unique_ptr<CompositionRoot> root(new CompositionRoot(std::move(platform)));
    // Taken from the root, since the parameter has been moved from. The root lives on the heap, so
    // references into its platform stay valid after make returns it.
    auto &p = root->m_platform;
    root->m_testMode = shell::isTestMode(environment);
    auto &bootstrap = root->m_bootstrap;

    // The stores come first: the boxes, the import service and the pipeline below take them, and
    // either branch also sets the defaults that the import service uses.
    if (root->m_testMode) {
        root->makeTestStores();
    } else {
        root->makeStores();
    }

    // The coordinator carries the program's guidance texts and logger. The gesture action executor receives it
    // when it is made, so it is in place before any action can run; test mode keeps the plain one.
    bootstrap.permissionCoordinator =
        root->m_testMode
            ? std::make_shared<grantel::SystemPermissionCoordinator>(grantel::SystemPermissionGuidanceStrings{},
                                                                     nullptr, p.permissionChecker,
                                                                     std::make_shared<NoGuidancePresenter>())
            : std::make_shared<grantel::SystemPermissionCoordinator>(guidanceStrings(*p.strings),
                                                                     std::make_shared<SorvelPermissionLogger>(),
                                                                     p.permissionChecker, p.guidancePresenter);

    // Must exist before the next call, which reports the loaded amount to it straight away.
    bootstrap.freedMemory = std::make_shared<foundation::FreedMemoryHandBack>(p.scheduler);
    root->handBackMemoryAfterLargeChanges();

    // The boxes wrap the same base stores that the pipeline takes directly further down, so there
    // is one set of gestures and one of applications, not a copy for each side.
    bootstrap.gesturesStore = std::make_shared<features::GesturesStoreBox>(bootstrap.gesturesStoreBase);
    bootstrap.registeredAppsStore =
        std::make_shared<features::RegisteredAppsStoreBox>(bootstrap.registeredAppsStoreBase);
    bootstrap.settingsNavigator = std::make_shared<features::SettingsNavigator>();
    bootstrap.permissionsStore = std::make_shared<features::SystemPermissionsStoreBox>(
        std::make_shared<grantel::SystemPermissionsStore>(p.permissionChecker));

    // The empty deleter makes a shared pointer that owns nothing: the clock belongs to the
    // platform and must outlive whatever holds this pointer.
    auto wallClock = std::shared_ptr<const foundation::WallClock>(&p.wallClock, [](const foundation::WallClock *) {});
    // It works on the defaults chosen with the stores, so an import in test mode cannot touch the
    // user's settings. There the inline executor also stands in for the thread pool.
    bootstrap.importExportService =
        std::make_shared<GesturesImportExportService>(GesturesImportExportService::Dependencies{
            bootstrap.gesturesStore, bootstrap.registeredAppsStore,
            [] { return std::shared_ptr<PasteboardProviding>(std::make_shared<SystemPasteboard>()); },
            root->m_storeDefaults, p.strings,
            root->m_testMode ? std::shared_ptr<BackgroundExecutor>(std::make_shared<InlineBackgroundExecutor>())
                             : std::make_shared<ThreadPoolBackgroundExecutor>(),
            wallClock,
            [&workspace = p.workspace](const QString &applicationId) {
                // An application counts as present when the workspace finds a URL for its
                // identifier.
                return workspace.applicationURL(applicationId).has_value();
            }});

    // The callback below captures this reference, which binds it to the presentation object itself
    // and not to the local name, so it stays valid once make has returned.
    runtime::ApplicationPresenting &presentation = p.presentation;
    bootstrap.gestureActionExecutor = std::make_shared<GestureActionExecutor>(GestureActionExecutor::Dependencies{
        std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(p.workspace),
        [&presentation] { runtime::activateCurrentApp(presentation); }, &p.notificationCenter, &p.scheduler,
        bootstrap.permissionCoordinator, p.permissionChecker, p.makeActionExecutor, SorvelLogger::overlay(),
        root->m_testMode ? nullptr : p.notifier, p.strings,
        [strings = p.strings](const GestureAction &action) {
            // The string lookup is captured by value, because the callback runs long after the
            // local p is gone.
            return features::GestureActionCatalog::localizedTitle(action, *strings);
        },
        // Asked only when an Open Application fails: the name as the action list shows it.
        [&workspace = p.workspace, apps = bootstrap.registeredAppsStore](const QString &applicationId) {
            return features::GestureActionParameterSheetModel::applicationDisplayName(
                applicationId, apps->base(), runtime::WorkspaceApplicationQuery(workspace));
        }});
    bootstrap.gestureActionExecuting = std::make_shared<GestureActionExecutorAdapter>(*bootstrap.gestureActionExecutor);
    bootstrap.shortcutsListing = std::make_shared<ordane::ShortcutsLister>();
    bootstrap.environmentValues = std::make_shared<features::EnvironmentValues>();
    bootstrap.environmentValues->setImportExportService(bootstrap.importExportService);
    bootstrap.environmentValues->setShortcutsListing(bootstrap.shortcutsListing);
    // Optional: without one, the environment values keep whatever they started with.
    if (p.actionAvailability) {
        bootstrap.environmentValues->setActionAvailability(p.actionAvailability);
    }

    if (root->m_testMode) {
        root->makeStandaloneRecognizer();
        bootstrap.gestureRecognizer = root->m_standaloneBox.get();
        // An empty function rather than none, so that callers can invoke the toggle without
        // checking for test mode.
        bootstrap.toggleGestureRecognition = [] {};
    } else {
        // Holds the same flag that prepareForShutdown sets, so the pipeline needs no word of its
        // own about the shutdown.
        auto preferences = std::make_shared<ShutdownGuardedGesturePreferences>(p.defaults, root->m_shuttingDown);
        // The services are given by position, so a new one has to go in at its field's place. The
        // window change watcher may be absent on a platform, and the pipeline then gets a null
        // one.
        root->m_pipeline = std::make_shared<RecognitionPipeline>(RecognitionPipeline::Services{
            p.scheduler, p.notificationCenter, p.defaults, bootstrap.gesturesStoreBase,
            bootstrap.registeredAppsStoreBase, *bootstrap.gestureActionExecutor, p.workspace, p.makeInputEventSource(),
            p.makeWindowListProvider(), p.permissionChecker, bootstrap.permissionCoordinator, preferences,
            p.strokeOverlay, environment, makeX11WindowActivation(),
            p.makeWindowChangeWatcher ? p.makeWindowChangeWatcher() : nullptr,
            RecognitionPipeline::pointerScaleOfLiveScreens, p.releaseModifiers});
        // Points into the pipeline and does not keep it alive: good only while m_pipeline holds
        // it.
        bootstrap.gestureRecognizer = &root->m_pipeline->recognizerBox();
        // Held weakly, because the toggle is stored in the bootstrap and may be copied from there:
        // a strong pointer would keep the pipeline alive past the reset in the destructor. After
        // that reset the toggle does nothing.
        std::weak_ptr<RecognitionPipeline> pipeline = root->m_pipeline;
        bootstrap.toggleGestureRecognition = [pipeline] {
            if (auto live = pipeline.lock()) {
                const auto &recognizer = live->recognizer();
                // The direction follows the recogniser's own state, not the stored preference.
                if (recognizer->isEnabled()) {
                    recognizer->stop();
                } else {
                    recognizer->start();
                }
            }
        };
    }
    return root;
}

// Call it before anything stops the recogniser, or the stop is stored as the user's choice.
// Nothing sets the flag back, so it is meant for the way out only.
void CompositionRoot::prepareForShutdown() {
    *m_shuttingDown = true;
}

void CompositionRoot::makeStores() {
    m_storeDefaults = &m_platform.defaults;
    StoreFactory factory(m_platform.defaults, m_platform.scheduler, m_platform.strings,
                         m_platform.desktopApplicationDefaults);
    // The gestures store has to be made first, as the store of registered applications is built on
    // it.
    m_bootstrap.gesturesStoreBase = factory.makeGesturesStore();
    m_bootstrap.registeredAppsStoreBase = factory.makeRegisteredAppsStore(m_bootstrap.gesturesStoreBase);
    m_bootstrap.registeredAppsStoreBase->refreshDesktopEntryNames(m_platform.writtenDesktopEntryName);
    // Runs before the first count is taken in handBackMemoryAfterLargeChanges, so default
    // applications added here belong to the starting count and are not reported as a change.
    m_bootstrap.registeredAppsStoreBase->ensureDefaultApps();
}

void CompositionRoot::makeTestStores() {
    using namespace std::chrono_literals;
    // The root owns these defaults and m_storeDefaults merely points at them. Nothing read or
    // written through them reaches the user's settings.
    m_testDefaults = std::make_unique<InMemoryUserDefaults>();
    m_storeDefaults = m_testDefaults.get();
    m_bootstrap.gesturesStoreBase =
        std::make_shared<GesturesStore>(std::make_shared<EmptyGesturePersistence>(), m_platform.scheduler, 0ms,
                                        LogChannel::disabled(), m_platform.strings);
    // Unlike makeStores, this adds no default applications afterwards.
    m_bootstrap.registeredAppsStoreBase = std::make_shared<RegisteredAppsStore>(
        std::make_shared<EmptyRegisteredAppsPersistence>(), m_bootstrap.gesturesStoreBase, *m_testDefaults,
        m_platform.scheduler, 0ms, LogChannel::disabled(), m_platform.strings);
}

void CompositionRoot::handBackMemoryAfterLargeChanges() {
    // The counts are stored before observing starts, so a notice that arrives at once with
    // unchanged contents gives a difference of 0.
    m_storedGestures = m_bootstrap.gesturesStoreBase->allGestures().size();
    m_storedApps = m_bootstrap.registeredAppsStoreBase->apps().size();
    // Loading many reads and parses their whole stored text, which is freed by now.
    m_bootstrap.freedMemory->afterChangeOf(m_storedGestures + m_storedApps);
    // Reports the net change in number: going from 500 gestures to 20 reports 480, while replacing
    // 200 by another 200 reports 0. The observer uses this root, so its token is kept in a member.
    m_gestureCountWatch = m_bootstrap.gesturesStoreBase->observeAllGestures([this](const GestureSet &gestures) {
        m_bootstrap.freedMemory->afterChangeOf(std::abs(gestures.size() - m_storedGestures));
        // Updated after the report, so that the next change is measured from here and not from the
        // count at launch.
        m_storedGestures = gestures.size();
    });
    m_appCountWatch = m_bootstrap.registeredAppsStoreBase->observeApps([this](const AppInfoSet &apps) {
        m_bootstrap.freedMemory->afterChangeOf(std::abs(apps.size() - m_storedApps));
        m_storedApps = apps.size();
    });
}

// Gives test mode a real recogniser, so code that takes one needs no special case. Both permission
// answers are yes, which keeps the system's permission state out of tests.
void CompositionRoot::makeStandaloneRecognizer() {
    pellum::GestureRecognizerConfiguration<QUuid> configuration(
        pellum::AccessibilityPermission{[] { return true; }, [] { return true; }}, nullptr,
        std::make_shared<pellum::DefaultGestureDirectionNormalizer>());
    // Has to be set before the configuration is moved into the recogniser. With permission always
    // granted, nothing else here would hold back an automatic start.
    configuration.autoStartEnabled = false;
    auto tapManager = std::make_shared<GestureEventTapManager>(std::make_shared<InertInputEventSource>());
    // Every application gets a fresh, empty direction tree, so no stroke can match a gesture.
    auto recognizer = std::make_shared<pellum::GestureRecognizer<QUuid>>(
        m_platform.scheduler, tapManager,
        [](const pellum::BundleIdentifier &) { return std::make_shared<const pellum::GestureDirectionTree<QUuid>>(); },
        std::move(configuration));
    m_standaloneRecognizer = recognizer;
    // The bootstrap hands out a plain pointer to this box, so the root has to keep it.
    m_standaloneBox = std::make_unique<pellum::GestureRecognizerBox>(recognizer);
}

} // namespace sorvel::shell

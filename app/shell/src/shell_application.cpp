#include "shell/shell_application.h"

#include "empty_workspace.h"
#include "shell/application_delegate.h"
#include "shell/composition_root.h"
#include "shell/keeps_running_notice.h"
#include "shell/local_crash_reporter.h"
#include "shell/main_window.h"
#include "shell/main_window_import_sheet.h"
#include "shell/main_window_pane_bindings.h"
#include "shell/menu_bar_menu.h"
#include "shell/permissions_window_factory.h"
#include "shell/pixmap_cache_release.h"
#include "shell/program_setting_names.h"
#include "shell/quit_on_termination_signal.h"
#include "shell/save_on_display_loss.h"
#include "shell/sorvel_app.h"
#include "shell/window_registry.h"
#include "shell/x11/cursor_search_path.h"
#include "shell/x11/font_search_path.h"
#include "shell/x11/pointer_button_state_events.h"
#include "shell/x11/resource_defaults.h"
#include "shell/x11/selection_owner_events.h"
#include "shell/x11/session_bus_autolaunch.h"
#include "shell/x11/x11_global_shortcuts.h"
#include "sorvel/core/log_channel.h"
#include "x11support/qt_display.h"
#include "x11support/root_property_monitor.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "desktopentries/desktop_entry_catalog_refresher.h"
#include "desktopentries/icon_theme_resolver.h"
#include "features/gesture-list/gesture_import_confirmation_presenter.h"
#include "features/gesture-list/gestures_list_pane.h"
#include "features/gesture_detail/action_pasteboard.h"
#include "features/gesture_detail/gesture_detail_services.h"
#include "features/gesture_detail/gestures_detail_pane.h"
#include "features/services/application_list_panel.h"
#include "features/services/localizer.h"
#include "features/services/open_panel_provider.h"
#include "features/services/running_apps_store_box.h"
#include "features/services/string_tables.h"
#include "features/settings/login_item_service.h"
#include "features/settings/settings_root_view.h"
#include "features/settings/settings_services.h"
#include "features/sidebar/application_selection.h"
#include "features/sidebar/application_sidebar_view.h"
#include "features/sidebar/sidebar_services.h"
#include "foundation/freed_memory.h"
#include "foundation/notification_center.h"
#include "foundation/qt_scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/permission_checker.h"
#include "ordane/live_desktop_services.h"
#include "pipeline/defaults_gesture_overlay_style_provider.h"
#include "pipeline/gesture_overlay_coordinator.h"
#include "pipeline/recognition_pipeline.h"
#include "pipeline/x11/x11_input_event_source.h"
#include "pipeline/x11/x11_window_change_watcher.h"
#include "runtime/application_querying.h"
#include "runtime/application_single_instance_enforcer.h"
#include "runtime/desktop_notifying.h"
#include "runtime/process_launching.h"
#include "runtime/running_application_center.h"
#include "runtime/system_tray_presence.h"
#include "runtime/user_runtime_folder.h"
#include "runtime/workspace_application_opener.h"
#include "runtime/x11/qt_root_property_relay.h"
#include "runtime/x11/x11_application_presentation.h"
#include "runtime/x11/x11_system_tray_watcher.h"
#include "runtime/x11/x11_workspace.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/core/settings_file.h"
#include "sorvel/core/storage_status.h"
#include "sorvel/infrastructure/desktop_application_defaults.h"
#include "sorvel/infrastructure/flush_saves_on_quit.h"
#include "sorvel/infrastructure/running_apps_store.h"
#include "sorvel/infrastructure/settings_save_watcher.h"
#include "sorvel/infrastructure/store_factory.h"
#include "sorvel/ui/app_icon_provider.h"
#include "sorvel/ui/application_icon_lookup.h"
#include "sorvel/ui/focus_return.h"
#include "sorvel/ui/keyboard_shortcut_recorder.h"
#include "sorvel/ui/notice_banner.h"
#include "sorvel/ui/storage_status_banner.h"
#include "sorvel/ui/symbol_icons.h"
#include "tavlo/x11/system_window_list_provider.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcessEnvironment>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace sorvel::shell {

namespace {

// Told apart from a crash by whatever started the program.
constexpr int singleInstanceUnavailableExitCode = 3;
constexpr int runningCopyUnreachableExitCode = 4;

// Said where a person starting the program looks, and logged.
void tellAboutSingleInstance(const QString &text) {
    SorvelLogger::storage().error(text);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// What the main window's panes use besides the shared boxes: the window's own running-applications box (over a
// running-application centre of its own) and the sidebar's services. Kept by the window for its lifetime.
struct MainWindowContext {
    MainWindowContext(runtime::Workspace &workspace, foundation::Scheduler &scheduler)
        : applicationCenter(std::make_shared<runtime::RunningApplicationCenter>(workspace, scheduler)),
          runningAppsStore(std::make_shared<features::RunningAppsStoreBox>(
              std::make_shared<RunningAppsStore>(applicationCenter, scheduler))) {}

    std::shared_ptr<runtime::RunningApplicationCenter> applicationCenter;
    std::shared_ptr<features::RunningAppsStoreBox> runningAppsStore;
    std::unique_ptr<features::ApplicationSelectionServiceAdapter> applicationSelector;
    std::unique_ptr<features::SidebarServices> sidebarServices;
    features::SystemActionPasteboard actionPasteboard;
    std::unique_ptr<features::GestureDetailServices> detailServices;
};

class SystemTextClipboard final : public features::TextClipboard {
public:
    void setText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
};

QString displayName(const QString &bundleIdentifier, const runtime::Workspace &workspace,
                    const desktopentries::DesktopEntryCatalog &catalog) {
    for (const auto &application : workspace.runningApplications()) {
        if (application.bundleIdentifier == bundleIdentifier && application.localizedName &&
            !application.localizedName->isEmpty()) {
            return *application.localizedName;
        }
    }
    if (const auto entry = catalog.entry(bundleIdentifier); entry && !entry->name.isEmpty()) {
        return entry->name;
    }
    return bundleIdentifier;
}

void keepFontSearchFromBlockingFiles() {
    const LogChannel log(QStringLiteral("startup"), std::make_shared<QtLogSink>());
    const auto folder = runtime::locateUserRuntimeFolder(QProcessEnvironment::systemEnvironment());
    if (const auto *problem = std::get_if<runtime::RuntimeFolderProblem>(&folder)) {
        log.warning(QStringLiteral("No private folder for the font configuration: %1").arg(problem->description));
        keepBlockingFilesFromFontSearch(QString(), QString(), log);
        return;
    }
    const QString stem = std::get<QString>(folder) + u'/' + runtime::runtimeFileStem(bundleIdentifier);
    keepBlockingFilesFromFontSearch(stem + QStringLiteral(".fonts.conf"), stem + QStringLiteral(".font-cache"), log);
}

} // namespace

int runSorvel(int argc, char **argv) {
    // First, before anything allocates: large buffers (a document being imported, the saved settings text) are
    // given back to the system when freed, not kept in the heap for the program's life.
    foundation::keepLargeBlocksOutOfTheHeap();
    // Before the application object: the cursor library reads its search path once, when it first loads a cursor.
    qputenv("XCURSOR_PATH", QFile::encodeName(cursorSearchPathWithoutBlockingFiles(qEnvironmentVariable("XCURSOR_PATH"),
                                                                                   QDir::homePath())));
    // Also before it: the application object has fontconfig scan the font folders.
    keepFontSearchFromBlockingFiles();
    // And the tray's question at start-up looks for a session bus.
    keepSessionBusSearchFromBlockingFiles(QDir::homePath(),
                                          LogChannel(QStringLiteral("startup"), std::make_shared<QtLogSink>()));
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QApplication::setApplicationName(QStringLiteral("Sorvel"));
    QApplication::setApplicationVersion(QStringLiteral(SORVEL_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(bundleIdentifier);
    // Before any window exists: nothing may reach Qt's own theme loader, which opens theme files on this thread.
    const QString desktopIconTheme = ui::keepQtIconThemeLoaderAway();
    // The program's own stroke, for its windows' title bars, the taskbar and the about panel.
    QApplication::setWindowIcon(menuBarIcon(1.0));
    // Closing the main window hides it; only the quit commands end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<SelectionFormatRefresh> selectionFormatRefresh;
    if (QGuiApplication::platformName() == u"xcb") {
        stopPointerButtonStateEvents();
        if (const auto qtSelectionWindow = stopSelectionOwnerEvents()) {
            selectionFormatRefresh = std::make_unique<SelectionFormatRefresh>(
                [window = *qtSelectionWindow] { refreshSelectionFormats(window); });
            application.installEventFilter(selectionFormatRefresh.get());
        }
        // Before the first window shows a cursor, which has the cursor library read the resource defaults.
        keepBlockingFilesFromResourceDefaults(x11support::qtDisplay(),
                                              LogChannel(QStringLiteral("startup"), std::make_shared<QtLogSink>()));
    }

    QuitOnTerminationSignal quitOnSignal;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const bool testMode = isTestMode(environment);
    const BuildInformation build = BuildInformation::current();
    foundation::QtScheduler scheduler;
    // An idle program is woken by nothing: a pooled thread ends when its work is done rather than waking half a
    // minute later to end then, and the pixmap cache is emptied while no window shows rather than trimmed on a timer.
    // Background work is rare (the stored size counted at start, imports, captures), so a thread made for each costs
    // nothing that matters.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    const PixmapCacheRelease pixmapCacheRelease(application, scheduler);

    // Decided before any store, grab, crash reporter or shortcut exists: a second copy hands over and leaves.
    std::unique_ptr<runtime::ApplicationSingleInstanceEnforcer> enforcer;
    SorvelAppDelegate *delegatePointer = nullptr;
    if (!testMode) {
        enforcer = std::make_unique<runtime::ApplicationSingleInstanceEnforcer>(
            bundleIdentifier, ShellNotificationNames::activateExistingInstance,
            runtime::liveSingleInstanceDependencies(bundleIdentifier, scheduler, environment), scheduler);
        const auto result = enforcer->enforce([&delegatePointer] {
            if (delegatePointer) {
                delegatePointer->showMainWindow();
            }
        });
        if (result == runtime::ApplicationSingleInstanceEnforcer::Result::duplicate) {
            enforcer->whenNotificationPosted([&enforcer](bool delivered) {
                if (delivered) {
                    QCoreApplication::quit();
                    return;
                }
                // Another copy holds the lock but could not be asked to come forward: say so instead of ending as
                // if it had been.
                tellAboutSingleInstance(QStringLiteral("Sorvel is already running, but it could not be brought "
                                                       "forward (%1).")
                                            .arg(enforcer->problem()));
                QCoreApplication::exit(runningCopyUnreachableExitCode);
            });
            return application.exec();
        }
        if (result == runtime::ApplicationSingleInstanceEnforcer::Result::unavailable) {
            // Running on without the lock could put two copies on the right button at once; the reason is told
            // where a person starting the program looks, so that they can mend the folder or the file.
            tellAboutSingleInstance(QStringLiteral("Sorvel cannot make sure that it runs only once (%1), so it does "
                                                   "not start. Remove what is named there or fix its owner and rights.")
                                        .arg(enforcer->problem()));
            return singleInstanceUnavailableExitCode;
        }
        if (!enforcer->problem().isEmpty()) {
            // The lock still keeps this copy the only one; later starts just cannot bring it forward, and say so.
            tellAboutSingleInstance(QStringLiteral("Sorvel runs, but later starts cannot bring it forward (%1). "
                                                   "Remove what is named there or fix its owner.")
                                        .arg(enforcer->problem()));
        }
    }

    std::unique_ptr<LocalCrashReporter> crashReporter;
    foundation::NotificationCenter notifications;
    // Looked at before anything reads it: a damaged file is kept aside whole before the program can replace it.
    StorageStatus storageStatus;
    // What the desktop's notification service could not show; the main window's banner shows it instead.
    ui::NoticeBoard noticeBoard;
    const auto settingsCheck =
        prepareSettingsFile(SettingsUserDefaults::standardPath(), QDateTime::currentDateTimeUtc());
    reportSettingsFileCheck(settingsCheck, storageStatus, SorvelLogger::storage());
    auto defaults = SettingsUserDefaults::standard();
    adoptSettingsFileCheck(settingsCheck, *defaults, programSettingNames());
    auto strings = std::make_shared<features::LocalizedStringLookup>(
        std::make_shared<const features::StringTables>(features::StringTables::load()), *defaults);
    desktopentries::DesktopEntryCatalog catalog{desktopentries::XdgDataDirectories::fromEnvironment(environment)};
    // Applications installed or removed while the program runs are seen without a restart.
    desktopentries::DesktopEntryCatalogRefresher catalogRefresher(
        catalog, scheduler, desktopentries::makeFileSystemFolderWatching(), desktopentries::threadPoolBackgroundRun());
    // The root window's properties, followed on a thread of their own and reported only when their values change:
    // a window manager may write some of them again at every click anywhere.
    std::shared_ptr<x11support::RootPropertyMonitor> rootProperties;
    std::unique_ptr<runtime::QtRootPropertyRelay> qtRootProperties;
    std::unique_ptr<runtime::Workspace> workspace;
    foundation::ObservationToken workspaceFollowsCatalogue;
    if (QGuiApplication::platformName() == u"xcb") {
        rootProperties = x11support::RootPropertyMonitor::start();
        qtRootProperties = runtime::QtRootPropertyRelay::start(rootProperties);
        if (auto x11Workspace = runtime::X11Workspace::open(catalog, {}, rootProperties)) {
            // Open windows are named from the catalogue: an entry that names one may appear or go while it is open.
            workspaceFollowsCatalogue =
                catalogRefresher.observeChanges([named = x11Workspace.get()] { named->catalogueChanged(); });
            workspace = std::move(x11Workspace);
        }
    }
    if (!workspace) {
        workspace = std::make_unique<EmptyWorkspace>();
    }
    // The tray is followed while the program runs: a panel may start after it, or stop.
    std::unique_ptr<runtime::SystemTrayPresence> tray;
    if (QGuiApplication::platformName() == u"xcb") {
        tray = std::make_unique<runtime::X11SystemTrayWatcher>(QSystemTrayIcon::isSystemTrayAvailable());
    } else {
        tray = std::make_unique<runtime::FixedSystemTrayPresence>(QSystemTrayIcon::isSystemTrayAvailable());
    }
    // Without a tray, the taskbar and the window switcher are the way back to the program: it never leaves them.
    runtime::X11ApplicationPresentation presentation([&tray] { return tray->isAvailable(); });
    // Every dialog, sheet, menu and popup of the program hands the keyboard back where it was when it closes.
    ui::FocusReturn focusReturn([&presentation](QWindow &window) { presentation.returnFocus(window); });
    foundation::SystemWallClock wallClock;
    auto permissionChecker = std::make_shared<grantel::PermissionChecker>();
    std::unique_ptr<X11GlobalShortcuts> shortcuts;
    std::weak_ptr<X11InputEventSource> inputEventSource;
    // The modifiers of the latest right-button release, written by the pipeline: the gesture's key stroke that
    // follows at once needs no question to the server when they show none held.
    const auto releaseModifiers = std::make_shared<foundation::ObservedModifierKeys>(scheduler);
    // The overlay that draws the stroke: the pipeline shows it, and the action executor takes it off the screen
    // before a capture reads the screen.
    std::shared_ptr<GestureOverlayCoordinator> strokeOverlay;

    SorvelApp::Steps steps;
    steps.startCrashReporter = [&](const QString &dsn) {
        CrashReporterOptions options;
        configureCrashReporter(options, dsn, environment, build);
        crashReporter = LocalCrashReporter::start(std::move(options), LocalCrashReporter::defaultReportsFolder());
    };
    steps.makeCompositionRoot = [&] {
        strokeOverlay = std::make_shared<GestureOverlayCoordinator>(pellum::GestureOverlayDependencies(
            scheduler, 1.0 / 60, std::make_shared<DefaultsGestureOverlayStyleProvider>(*defaults)));
        return CompositionRoot::make(
            ShellPlatform{
                scheduler, notifications, *defaults, *workspace, presentation, wallClock, permissionChecker, strings,
                grantel::makeMessageBoxGuidancePresenter(),
                [&](ordane::ActionExecutorConfig configuration) {
                    return ordane::makeLiveActionExecutor(std::move(configuration), scheduler, wallClock, catalog,
                                                          releaseModifiers, strokeOverlay);
                },
                [&] {
                    auto source = std::make_shared<X11InputEventSource>(scheduler);
                    inputEventSource = source;
                    return source;
                },
                [] { return std::make_shared<tavlo::SystemWindowListProvider>(); },
                [&rootProperties] { return std::make_shared<X11WindowChangeWatcher>(QByteArray(), rootProperties); },
                runtime::makeFreedesktopNotifier(QStringLiteral("Sorvel"), bundleIdentifier,
                                                 [&noticeBoard](const runtime::DesktopNotification &notification) {
                                                     noticeBoard.post({notification.summary, notification.body});
                                                 }),
                ordane::makeLiveActionAvailability(),
                [&catalog, &environment] {
                    return readDesktopApplicationDefaults(
                        desktopentries::DefaultApplications::fromEnvironment(environment), catalog);
                },
                releaseModifiers, strokeOverlay,
                [&catalog](const QString &bundleIdentifier) -> std::optional<QString> {
                    const auto entry = catalog.entry(bundleIdentifier);
                    return entry ? std::optional(entry->writtenName) : std::nullopt;
                }},
            environment);
    };
    steps.makeUpdaterController = [&] {
        UpdaterController::Dependencies dependencies{
            makeNetworkFeedReader(), makeMessageBoxUpdatePresenter(strings),
            std::make_shared<UpdaterUserDriverDelegate>(), QVersionNumber::fromString(build.shortVersion),
            [&] { return defaults->get(DefaultsKeys::Updates::automaticallyChecksForUpdates); }};
        return makeUpdaterController(build.updateFeedURL, std::move(dependencies), SorvelLogger::storage());
    };
    steps.registerToggleShortcut = [&](std::function<void()> onKeyUp) {
        if (QGuiApplication::platformName() != u"xcb") {
            return foundation::ObservationToken();
        }
        shortcuts = std::make_unique<X11GlobalShortcuts>(*defaults, scheduler);
        return shortcuts->onKeyUp(ShortcutNames::toggleGestureRecognition, std::move(onKeyUp));
    };

    SorvelApp app(environment, build, std::move(steps));
    const Bootstrap &bootstrap = app.bootstrap();
    std::unique_ptr<SaveOnDisplayLoss> saveOnDisplayLoss;
    SettingsSaveWatcher saveWatcher(*defaults, scheduler, storageStatus, StoreFactory::saveDebounceDuration);
    if (!testMode) {
        saveWatcher.watch(*bootstrap.gesturesStoreBase, *bootstrap.registeredAppsStoreBase);
        flushSavesWhenQuitting(application, bootstrap.gesturesStoreBase, bootstrap.registeredAppsStoreBase,
                               defaults.get());
        saveOnDisplayLoss = std::make_unique<SaveOnDisplayLoss>(saveBeforeExit(
            inputEventSource, bootstrap.gesturesStoreBase, bootstrap.registeredAppsStoreBase, defaults.get()));
    }
    // A damaged file that was read is written anew at once, with only what the program keeps of it: nothing to
    // write otherwise.
    saveWatcher.saveNow();

    const auto navigateSettings = [&bootstrap](const QString &category) {
        if (const auto page = features::settingsCategoryFromRawValue(category)) {
            bootstrap.settingsNavigator->navigate(*page);
        }
    };
    // None without an update feed, so that the menus show the command as unavailable.
    std::function<void()> checkForUpdates;
    if (app.updaterController()) {
        checkForUpdates = [&app] { app.updaterController()->checkForUpdates(); };
    }

    // What the settings window works with.
    auto loginItems = features::XdgAutostartLoginItem::forCurrentUser(bundleIdentifier, QStringLiteral("Sorvel"));
    runtime::WorkspaceApplicationQuery applicationQuery(*workspace);
    runtime::SystemProcessLauncher launcher;
    runtime::WorkspaceApplicationOpener opener(applicationQuery, launcher, scheduler);
    features::FileDialogOpenPanelProvider openPanel;
    features::FileDialogSavePanelProvider savePanel;
    SystemTextClipboard clipboard;
    const features::ImportConfirmationServices importServices{*bootstrap.importExportService, *strings, scheduler};
    features::GestureImportConfirmationPresenter importPresenter(importServices);
    const auto toggleShortcutKey = globalShortcutKey(ShortcutNames::toggleGestureRecognition);
    features::SettingsServices settingsServices{*defaults,
                                                *strings,
                                                notifications,
                                                scheduler,
                                                *bootstrap.gestureRecognizer,
                                                bootstrap.gestureRecognizer,
                                                *bootstrap.registeredAppsStore,
                                                *bootstrap.permissionsStore,
                                                *bootstrap.settingsNavigator,
                                                presentation,
                                                loginItems,
                                                opener,
                                                openPanel,
                                                savePanel,
                                                *bootstrap.environmentValues,
                                                clipboard,
                                                &importPresenter,
                                                {},
                                                {},
                                                build.shortVersion,
                                                build.buildNumber,
                                                SorvelLogger::storage()};
    settingsServices.checkForUpdates = checkForUpdates;
    settingsServices.supportURL = QUrl(build.supportURL);
    settingsServices.websiteURL = QUrl(build.websiteURL);
    settingsServices.isTrayAvailable = [&tray] { return tray->isAvailable(); };
    if (app.hasGlobalShortcut()) {
        settingsServices.makeShortcutRecorder = [&]() -> QWidget * {
            auto *recorder = new ui::KeyboardShortcutRecorder(*strings, scheduler);
            recorder->setObjectName(QStringLiteral("settings-toggle-recognition-shortcut"));
            recorder->setShortcut(defaults->get(toggleShortcutKey));
            QObject::connect(recorder, &ui::KeyboardShortcutRecorder::shortcutChanged,
                             [&](const QString &text) { defaults->set(toggleShortcutKey, text); });
            return recorder;
        };
    }

    WindowRegistry windows;
    windows.setActivator([&presentation](QWidget &window) {
        if (QWindow *handle = window.windowHandle()) {
            presentation.bringToFront(*handle);
        }
    });
    windows.registerWindow(AppConfiguration::Windows::settingsIdentifier, [&]() -> std::unique_ptr<QWidget> {
        if (testMode) {
            return std::make_unique<QWidget>();
        }
        auto window = std::make_unique<features::SettingsRootView>(settingsServices);
        window->showAboveContent(new ui::StorageStatusBanner(storageStatus, strings, window.get()));
        window->setWindowTitle(
            strings->string(AppConfiguration::Windows::settingsTitleKey, QStringLiteral("Localizable")));
        window->resize(720, 560);
        return window;
    });
    windows.registerWindow(AppConfiguration::Windows::permissionsIdentifier, [&]() -> std::unique_ptr<QWidget> {
        if (testMode) {
            return std::make_unique<QWidget>();
        }
        return PermissionsWindowFactory::makeDashboard(bootstrap.permissionsStore, strings, permissionChecker,
                                                       scheduler);
    });

    SorvelAppDelegate delegate(SorvelAppDelegate::Dependencies{
        presentation, *defaults, notifications, scheduler, permissionChecker, environment,
        [&tray] { return tray->isAvailable(); }, [&] { makeKeepsRunningNotice(*strings, *defaults)->open(); }});
    delegatePointer = &delegate;
    windows.setWindowMadeHandler([&delegate](QWidget *window) {
        delegate.watchWindow(*window);
        // The program's commands and their shortcuts (Ctrl+, and the Gestures menu's) work from every window.
        if (const auto *main = qobject_cast<MainWindow *>(delegate.mainWindow())) {
            window->addActions(main->applicationActions());
        }
    });
    if (enforcer) {
        delegate.setSingleInstanceEnforcer(enforcer.get());
    }
    const auto openWindow = [&](const QString &identifier) {
        runtime::activateCurrentApp(presentation);
        windows.open(identifier);
    };
    desktopentries::IconThemeResolver iconTheme(
        desktopentries::IconThemeResolver::Folders::fromDataDirectories(
            desktopentries::XdgDataDirectories::fromEnvironment(environment), QDir::homePath()),
        desktopIconTheme);
    ui::DesktopEntryIconLookup iconLookup(iconTheme, catalog);
    ui::AppIconProvider appIcons(iconLookup, &iconTheme);
    // Choosing an application lists the installed ones by name and icon instead of a folder of desktop files.
    features::ApplicationListOpenPanelProvider applicationPanel(
        openPanel,
        [&]() {
            // Should a change have slipped past the watch, the open list follows once it has been read.
            catalogRefresher.refreshIfChanged();
            return features::offeredApplications(catalog.entries(), bundleIdentifier,
                                                 [&](const QString &id) { return appIcons.icon(id); });
        },
        *strings);
    applicationPanel.setCatalogueChanges(
        [&](std::function<void()> changed) { return catalogRefresher.observeChanges(std::move(changed)); });
    delegate.makeMainWindow = [&]() -> std::unique_ptr<QWidget> {
        auto context = std::make_shared<MainWindowContext>(*workspace, scheduler);
        context->applicationSelector =
            std::make_unique<features::ApplicationSelectionServiceAdapter>(applicationPanel, *strings);
        context->sidebarServices = std::make_unique<features::SidebarServices>(features::SidebarServices{
            *bootstrap.registeredAppsStore, *context->runningAppsStore, *bootstrap.gesturesStore, *defaults, *strings,
            notifications, scheduler, *bootstrap.environmentValues, openPanel, savePanel, *bootstrap.settingsNavigator,
            openWindow, context->applicationSelector.get(), &appIcons});
        context->detailServices = std::make_unique<features::GestureDetailServices>(features::GestureDetailServices{
            *bootstrap.gesturesStore, *bootstrap.registeredAppsStore, *context->runningAppsStore,
            *bootstrap.gestureActionExecuting, *bootstrap.environmentValues, applicationQuery, applicationPanel,
            context->actionPasteboard, *defaults, *strings, scheduler, &appIcons});
        auto model = std::make_unique<ContentViewModel>(
            ContentViewModel::Dependencies{&notifications, bootstrap.registeredAppsStore, bootstrap.importExportService,
                                           std::make_shared<features::FileDialogOpenPanelProvider>(), strings,
                                           [&](const QString &id) { return displayName(id, *workspace, catalog); },
                                           openWindow, bootstrap.freedMemory});
        MainWindowPanes panes;
        panes.makeGestureDetail = [context](ContentViewModel &model, QWidget *parent) -> QWidget * {
            auto *pane = new features::GesturesDetailPane(model.selectedGestureID(), *context->detailServices, parent);
            QObject::connect(&model, &ContentViewModel::selectedGestureChanged, pane,
                             [pane, &model] { pane->setSelectedGestureID(model.selectedGestureID()); });
            return pane;
        };
        panes.makeGestureList = [&](ContentViewModel &model, QWidget *parent) -> QWidget * {
            auto *pane = new features::GesturesListPane(
                features::GesturesListPaneServices{*bootstrap.gesturesStore, *bootstrap.registeredAppsStore,
                                                   *bootstrap.permissionsStore, *bootstrap.gestureRecognizer,
                                                   *bootstrap.environmentValues, *defaults, *strings, notifications,
                                                   scheduler},
                sidebarSelectionBinding(model), selectedGestureBinding(model), parent);
            return pane;
        };
        panes.makeSidebar = [context](ContentViewModel &model, QWidget *parent) -> QWidget * {
            return new features::ApplicationSidebarView(*context->sidebarServices, sidebarSelectionBinding(model),
                                                        parent);
        };
        panes.makeImportSheet = [&](ContentViewModel &model, QWidget *parent) -> QDialog * {
            return makeMainWindowImportSheet(model, importServices, parent);
        };
        auto window = std::make_unique<MainWindow>(std::move(model), strings, std::move(panes),
                                                   MainWindow::Commands{&notifications, bootstrap.gestureRecognizer,
                                                                        navigateSettings, checkForUpdates,
                                                                        [] { QCoreApplication::quit(); }},
                                                   context);
        window->showAboveContent(new ui::StorageStatusBanner(storageStatus, strings, window.get()));
        window->showAboveContent(new ui::NoticeBanner(noticeBoard, strings, window.get()));
        windows.adopt(AppConfiguration::Windows::mainIdentifier, window.get());
        return window;
    };

    std::unique_ptr<MenuBarExtraMenuModel> menuModel;
    std::unique_ptr<MenuBarExtra> menuBarExtra;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    // The pipeline posted its start, which takes the right button, when it was made: the tray, its menu and the main
    // window come on a later turn, so that strokes are caught as soon as the program can catch them.
    const foundation::ScheduledTask finishLaunching = scheduler.post([&] {
        if (!testMode) {
            menuModel = std::make_unique<MenuBarExtraMenuModel>(
                *bootstrap.gestureRecognizer, *bootstrap.permissionsStore, *defaults, scheduler,
                MenuBarExtraMenuModel::Actions{
                    [&] { notifications.post(NotificationNames::openMainWindow); },
                    [&] { runtime::activateCurrentApp(presentation); }, [&](const QString &id) { windows.open(id); },
                    navigateSettings, checkForUpdates, [] { QCoreApplication::quit(); },
                    [&] { presentation.setActivationPolicy(runtime::ApplicationActivationPolicy::regular); },
                    [&](bool visible) { runtime::setDockIconVisible(presentation, visible); }});
            menuBarExtra =
                std::make_unique<MenuBarExtra>(*menuModel, *bootstrap.gestureRecognizer, *bootstrap.permissionsStore,
                                               strings, QGuiApplication::platformName() == u"xcb");
            bootstrap.permissionsStore->refreshAll();
        }
        delegate.applicationDidFinishLaunching();
    });
    const foundation::ObservationToken trayObservation =
        tray->observeChanges([&delegate](bool) { delegate.trayAvailabilityChanged(); });
    // The loop's first turn begins with Qt's accessibility bridge reaching the session bus, and starting a bus when
    // the session has none takes longer than everything above: the right button is taken before it.
    if (RecognitionPipeline *pipeline = app.root().pipeline()) {
        pipeline->startIfWaiting();
    }
    const int code = application.exec();
    delegatePointer = nullptr;
    app.root().prepareForShutdown();
    return code;
}

} // namespace sorvel::shell

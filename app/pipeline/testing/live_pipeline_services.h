#pragma once

#include "pipeline/defaults_gesture_overlay_style_provider.h"
#include "pipeline/gesture_overlay_coordinator.h"
#include "pipeline/recognition_pipeline.h"
#include "pipeline/x11/x11_input_event_source.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/notification_center.h"
#include "foundation/qt_scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/system_permission_coordinator.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "grantel/testing/immediate_guidance_presenter.h"
#include "ordane/action_executor.h"
#include "ordane/live_desktop_services.h"
#include "runtime/application_querying.h"
#include "runtime/testing/recording_desktop_notifier.h"
#include "runtime/x11/x11_workspace.h"
#include "sorvel/infrastructure/defaults_gesture_preferences.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "tavlo/x11/system_window_list_provider.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace sorvel::testing {

// What the whole pipeline runs on against the live desktop: in-memory stores and defaults, the running
// applications read from the X server with the given desktop entries in a private data home, the accessibility
// permission granted, and the live action executor.
class LivePipelineServices {
public:
    // An application whose windows carry `windowClass`, known under the desktop-file id `id`.
    struct DesktopEntry {
        QString id;
        QString name;
        QByteArray windowClass;
    };

    explicit LivePipelineServices(const QList<DesktopEntry> &entries)
        : catalog{desktopentries::XdgDataDirectories{writeDataHome(dataHome, entries), {}}} {
        checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    }
    LivePipelineServices(const LivePipelineServices &) = delete;
    LivePipelineServices &operator=(const LivePipelineServices &) = delete;

    // Live sources for everything the pipeline reads; window activation and change watching are the caller's.
    RecognitionPipeline::Services pipelineServices(std::shared_ptr<WindowActivating> windowActivation,
                                                   std::shared_ptr<WindowChangeWatching> windowChanges) {
        return RecognitionPipeline::Services{scheduler,
                                             notifications,
                                             defaults,
                                             gestures,
                                             apps,
                                             actions,
                                             *workspace,
                                             eventSource =
                                                 std::make_shared<X11InputEventSource>(scheduler, sourceOptions()),
                                             std::make_shared<tavlo::SystemWindowListProvider>(),
                                             checker,
                                             coordinator,
                                             std::make_shared<DefaultsGesturePreferences>(defaults),
                                             strokeOverlay,
                                             QProcessEnvironment(),
                                             std::move(windowActivation),
                                             std::move(windowChanges),
                                             RecognitionPipeline::pointerScaleOfLiveScreens,
                                             releaseModifiers};
    }

    X11InputEventSource::Options sourceOptions() const {
        X11InputEventSource::Options options;
        options.freezeDeadline = freezeDeadline;
        return options;
    }

    // The grab watchdog has tests of its own. Here a test process starved by a loaded machine must not see its
    // presses given back to their windows for being read late, which is the watchdog doing its job.
    std::chrono::milliseconds freezeDeadline = std::chrono::seconds(10);

    foundation::QtScheduler scheduler;
    // Written by the pipeline at each release and read by the key poster, as in the program.
    std::shared_ptr<foundation::ObservedModifierKeys> releaseModifiers =
        std::make_shared<foundation::ObservedModifierKeys>(scheduler);
    // The live source of the last pipeline made, for tests that watch what it holds.
    std::shared_ptr<X11InputEventSource> eventSource;
    foundation::NotificationCenter notifications;
    InMemoryUserDefaults defaults;
    // The texts a failed gesture's notification is made of; every other text reads as its key.
    std::shared_ptr<const StringLookup> strings = std::make_shared<TableStringLookup>(QHash<QString, QString>{
        {QStringLiteral("gestures.run.failed.summary"), QStringLiteral("Gesture “%1”: %2 did not run")},
        {QStringLiteral("gestures.run.failed.subject.keys"), QStringLiteral("Keys: %1")}});
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<InMemoryGesturePersistence>(), scheduler,
                                        std::chrono::milliseconds(0), LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps =
        std::make_shared<RegisteredAppsStore>(std::make_shared<InMemoryRegisteredAppsPersistence>(), gestures, defaults,
                                              scheduler, std::chrono::milliseconds(0), LogChannel::disabled(), strings);
    QTemporaryDir dataHome;
    desktopentries::DesktopEntryCatalog catalog;
    // Null when no X server is reachable; the caller checks it.
    std::unique_ptr<runtime::X11Workspace> workspace = runtime::X11Workspace::open(catalog);
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> checker =
        std::make_shared<grantel::doubles::FixedPermissionChecker>();
    std::shared_ptr<grantel::SystemPermissionCoordinator> coordinator =
        std::make_shared<grantel::SystemPermissionCoordinator>(
            grantel::SystemPermissionGuidanceStrings{}, nullptr, checker,
            std::make_shared<grantel::doubles::ImmediateGuidancePresenter>());
    foundation::SystemWallClock clock;
    // What the user was told of failed gestures.
    std::shared_ptr<runtime::testing::RecordingDesktopNotifier> notifier =
        std::make_shared<runtime::testing::RecordingDesktopNotifier>();
    // The stroke's overlay, as the program makes it: shown by the pipeline, taken off the screen by a capture.
    std::shared_ptr<GestureOverlayCoordinator> strokeOverlay =
        std::make_shared<GestureOverlayCoordinator>(pellum::GestureOverlayDependencies(
            scheduler, 1.0 / 60, std::make_shared<DefaultsGestureOverlayStyleProvider>(defaults)));
    // Where captures are saved.
    QTemporaryDir picturesFolder;
    // The shared action executor is made when the first action runs.
    int actionExecutorsMade = 0;
    GestureActionExecutor actions{GestureActionExecutor::Dependencies{
        std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(*workspace), [] {}, &notifications, &scheduler,
        coordinator, checker,
        [this](ordane::ActionExecutorConfig configuration) {
            ++actionExecutorsMade;
            return ordane::makeLiveActionExecutor(std::move(configuration), scheduler, clock, catalog, releaseModifiers,
                                                  strokeOverlay, picturesFolder.path());
        },
        LogChannel::disabled(), notifier, strings}};

private:
    static QString writeDataHome(const QTemporaryDir &home, const QList<DesktopEntry> &entries) {
        QDir().mkpath(home.filePath(QStringLiteral("applications")));
        for (const auto &desktopEntry : entries) {
            QFile entry(home.filePath(QStringLiteral("applications/%1.desktop").arg(desktopEntry.id)));
            entry.open(QIODevice::WriteOnly);
            entry.write("[Desktop Entry]\nType=Application\nName=" + desktopEntry.name.toUtf8() +
                        "\nExec=true\nStartupWMClass=" + desktopEntry.windowClass + "\n");
        }
        return home.path();
    }
};

} // namespace sorvel::testing

/*
 * Builds the live services an ActionExecutor works with, and the executor itself. One display
 * connection is shared by the services that take one, and one command runner serves both the
 * desktop bridge and the executor. The scheduler is kept by reference, so it must outlive what is
 * built here.
 */
#include "ordane/live_desktop_services.h"

#include "live_command_runner.h"
#include "live_screen_capturer.h"
#include "live_window_focused_placer.h"
#include "live_workspace.h"
#include "x11/live_desktop_bridge.h"
#include "x11/live_key_event_poster.h"
#include "x11/live_screen_settling.h"

#include "x11support/display_connection.h"

namespace ordane {

ActionExecutorDependencies
makeLiveActionExecutorDependencies(foundation::Scheduler &scheduler, const foundation::WallClock &clock,
                                   const desktopentries::DesktopEntryCatalog &catalog, const QString &picturesFolder,
                                   std::shared_ptr<const foundation::ObservedModifierKeys> observedModifiers,
                                   std::shared_ptr<ScreenOverlayClearing> overlayClearing) {
    std::shared_ptr<x11support::DisplayConnection> connection = x11support::DisplayConnection::open();
    // Made before the list because two entries hold it: commands run through the bridge and
    // through the executor count in the same runningProcesses.
    auto commandRunner = std::make_shared<LiveCommandRunner>(scheduler);
    return {
        std::make_shared<LiveKeyEventPoster>(connection, std::move(observedModifiers)),
        std::make_shared<LiveWorkspace>(connection, catalog),
        std::make_shared<LiveDesktopBridge>(connection, commandRunner, makeLiveActionAvailability()),
        std::make_shared<LiveSystemEventsLauncher>(),
        commandRunner,
        std::make_shared<LiveScreenCapturer>(connection, clock, picturesFolder),
        std::make_shared<LiveScreenCaptureAccessChecker>(),
        [connection, &scheduler]() -> std::unique_ptr<WindowFocusedPlacing> {
            // Each call makes a new placer. The lambda owns a share of the connection, which keeps
            // it alive as long as the factory exists, but it holds the scheduler only by
            // reference.
            return std::make_unique<LiveWindowFocusedPlacer>(connection, scheduler);
        },
        std::move(overlayClearing),
        makeLiveScreenSettling(scheduler),
    };
}

// picturesFolder comes last here but before observedModifiers in the call below. An empty one
// makes the capturer use the user's Pictures location.
std::unique_ptr<ActionExecutor>
makeLiveActionExecutor(ActionExecutorConfig configuration, foundation::Scheduler &scheduler,
                       const foundation::WallClock &clock, const desktopentries::DesktopEntryCatalog &catalog,
                       std::shared_ptr<const foundation::ObservedModifierKeys> observedModifiers,
                       std::shared_ptr<ScreenOverlayClearing> overlayClearing, const QString &picturesFolder) {
    return std::make_unique<ActionExecutor>(
        std::move(configuration),
        makeLiveActionExecutorDependencies(scheduler, clock, catalog, picturesFolder, std::move(observedModifiers),
                                           std::move(overlayClearing)),
        scheduler);
}

} // namespace ordane

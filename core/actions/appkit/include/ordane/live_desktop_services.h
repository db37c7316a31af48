#pragma once

#include "ordane/action_availability.h"
#include "ordane/action_executor.h"
#include "ordane/action_executor_dependencies.h"

#include "foundation/observed_modifier_keys.h"
#include "foundation/wall_clock.h"

#include <QString>

#include <memory>

namespace desktopentries {
class DesktopEntryCatalog;
}

namespace ordane {

// The live desktop services of this X11 desktop, for the composition root:
// - key strokes through XTest (LiveKeyEventPoster), with the one key table of x11support;
// - the workspace through desktop entries and the desktop's opener, xdg-open, given the target as one argument
//   (LiveWorkspace); hiding and quitting the frontmost application through EWMH;
// - the desktop bridge that carries out the planner's desktop scripts (LiveDesktopBridge);
// - programs through QProcess with argument lists (LiveCommandRunner);
// - screen captures written as PNG files into the pictures folder (LiveScreenCapturer);
// - the focused-window placer of TavloAppKit over EWMH (LiveWindowFocusedPlacer);
// - the server's reports of what was drawn, for a capture to wait until the screen is still (makeLiveScreenSettling).
// All of them but the last share one connection to the X server, opened here; without a display they report failures.
// `picturesFolder` empty means the user's pictures folder. `observedModifiers`, when given, holds the modifier keys
// the latest pointer event said were held: a key stroke posted right after one that said none asks the server
// nothing. `overlayClearing`, when given, takes the program's own overlay off the screen before a capture.
// `catalog` is the program's one reading of the installed applications, which applications are opened from.
// The scheduler, the clock and the catalogue must outlive the services.
ActionExecutorDependencies
makeLiveActionExecutorDependencies(foundation::Scheduler &scheduler, const foundation::WallClock &clock,
                                   const desktopentries::DesktopEntryCatalog &catalog,
                                   const QString &picturesFolder = {},
                                   std::shared_ptr<const foundation::ObservedModifierKeys> observedModifiers = nullptr,
                                   std::shared_ptr<ScreenOverlayClearing> overlayClearing = nullptr);

// The executor the program runs actions on: the given hooks over the live desktop services. The scheduler, the
// clock and the catalogue must outlive it.
std::unique_ptr<ActionExecutor>
makeLiveActionExecutor(ActionExecutorConfig configuration, foundation::Scheduler &scheduler,
                       const foundation::WallClock &clock, const desktopentries::DesktopEntryCatalog &catalog,
                       std::shared_ptr<const foundation::ObservedModifierKeys> observedModifiers = nullptr,
                       std::shared_ptr<ScreenOverlayClearing> overlayClearing = nullptr,
                       const QString &picturesFolder = {});

// Which kinds this desktop can run, asked of the PATH, systemd and the window manager's announced hints at every
// question (see DesktopMethodAvailability). Without a display the window manager's functions count as missing.
std::shared_ptr<const ActionAvailability> makeLiveActionAvailability();

} // namespace ordane

#pragma once

#include "ordane/desktop_services.h"

#include <functional>
#include <memory>

namespace ordane {

// The services an executor reaches the desktop through. The composition root installs the live set
// (makeLiveActionExecutorDependencies in live_desktop_services.h); tests install recording doubles.
struct ActionExecutorDependencies {
    std::shared_ptr<KeyEventPosting> keyEventPoster;
    std::shared_ptr<WorkspaceOpening> workspace;
    std::shared_ptr<AppleScriptExecuting> appleScriptExecutor;
    std::shared_ptr<SystemEventsLaunching> systemEventsLauncher;
    std::shared_ptr<CommandRunning> commandRunner;
    std::shared_ptr<ScreenCapturing> screenCapturer;
    std::shared_ptr<ScreenCaptureAccessChecking> screenCaptureAccessChecker;
    // Called once for every window step, so each step works with a fresh placer.
    std::function<std::unique_ptr<WindowFocusedPlacing>()> makeWindowFocusedPlacer;
    // Cleared before a capture reads the screen. Null: the program draws nothing of its own over other windows.
    std::shared_ptr<ScreenOverlayClearing> overlayClearing = nullptr;
    // Notes the changes of the actions handed over with a capture, and of the overlay's going, and is awaited before
    // the capture reads the screen. Null: the screen is read at once.
    std::shared_ptr<ScreenSettling> screenSettling = nullptr;
};

} // namespace ordane

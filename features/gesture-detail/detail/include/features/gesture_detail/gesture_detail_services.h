#pragma once

#include "features/gesture_detail/action_pasteboard.h"
#include "features/services/environment_values.h"
#include "features/services/gestures_store_box.h"
#include "features/services/open_panel_provider.h"
#include "features/services/registered_apps_store_box.h"
#include "features/services/running_apps_store_box.h"

#include "foundation/scheduler.h"
#include "runtime/application_querying.h"
#include "sorvel/core/gesture_action_executing.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

namespace sorvel::ui {
class AppIconProvider;
}

namespace sorvel::features {

// What the detail pane and its view use, handed in by the main window; every reference must outlive the pane.
struct GestureDetailServices {
    GesturesStoreBox &gesturesStore;
    RegisteredAppsStoreBox &registeredAppsStore;
    // The parameter sheet offers the running applications.
    RunningAppsStoreBox &runningAppsStore;
    // Runs test runs; the shell installs the program's executor.
    GestureActionExecuting &gestureActionExecutor;
    // The Shortcuts listing for the parameter sheet.
    const EnvironmentValues &environment;
    const runtime::ApplicationQuerying &applicationQuery;
    OpenPanelProvider &openPanel;
    ActionPasteboard &pasteboard;
    UserDefaults &defaults;
    const StringLookup &strings;
    // The toast's two seconds.
    foundation::Scheduler &scheduler;
    // Icons of running applications in the parameter sheet; may be null.
    ui::AppIconProvider *appIcons = nullptr;
};

} // namespace sorvel::features

#pragma once

#include "features/services/environment_values.h"
#include "features/services/gestures_store_box.h"
#include "features/services/open_panel_provider.h"
#include "features/services/registered_apps_store_box.h"
#include "features/services/running_apps_store_box.h"
#include "features/settings/settings_navigator.h"

#include "foundation/notification_center.h"
#include "foundation/scheduler.h"
#include "sorvel/core/application_selection_providing.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QString>

#include <functional>

namespace sorvel::ui {
class AppIconProvider;
}

namespace sorvel::features {

// Everything the main window's sidebar uses, handed in by the main window; every reference must outlive the sidebar.
struct SidebarServices {
    RegisteredAppsStoreBox &registeredAppsStore;
    // The main window's own box over the running applications.
    RunningAppsStoreBox &runningAppsStore;
    GesturesStoreBox &gesturesStore;
    // Holds the global required modifier keys.
    UserDefaults &defaults;
    const StringLookup &strings;
    // Carries the application's delete-application command.
    foundation::NotificationCenter &notifications;
    // Runs the import confirmation's apply step on a later turn.
    foundation::Scheduler &scheduler;
    // The import and export service (its harmless default when the shell set none).
    const EnvironmentValues &environment;
    OpenPanelProvider &openPanel;
    SavePanelProvider &savePanel;
    SettingsNavigator &settingsNavigator;
    // Opens (or raises) the window with this identifier; the footer opens the settings window with it.
    std::function<void(const QString &identifier)> openWindow;
    // Asks the user for any installed application; none: the command is offered without effect.
    ApplicationSelectionProviding *applicationSelector = nullptr;
    // Application icons; none: rows show the generic application symbol.
    ui::AppIconProvider *icons = nullptr;
};

} // namespace sorvel::features

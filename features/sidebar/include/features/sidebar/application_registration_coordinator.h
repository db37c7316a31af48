#pragma once

#include "features/sidebar/sidebar_selection.h"

#include "sorvel/core/registered_apps_store_protocol.h"

#include <functional>
#include <optional>

namespace sorvel::features {

// Puts an application into the sidebar: registers it unless it is registered already, then selects the stored
// entry (so an application chosen twice keeps its stored name and modifier keys). GUI thread only.
class ApplicationRegistrationCoordinator {
public:
    ApplicationRegistrationCoordinator() = delete;

    // `completion` gets true when the application is registered afterwards (added now or already there), false
    // when the store refused it; a refusal changes neither the store nor the selection.
    static void registerApp(const AppInfo &app, RegisteredAppsStoreProtocol &store,
                            const SidebarSelectionBinding *selection, const std::function<void(bool)> &completion = {});
};

} // namespace sorvel::features

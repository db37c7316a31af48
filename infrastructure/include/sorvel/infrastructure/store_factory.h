#pragma once

#include "foundation/scheduler.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"

#include <chrono>
#include <functional>
#include <memory>

namespace sorvel {

// How the composition root gets its two persisted stores in their production configuration: user-defaults
// persistence, the storage log channel and a half-second save debounce. Start-up order: makeGesturesStore() (loads,
// installs the global defaults when empty), makeRegisteredAppsStore(gesturesStore) (loads), then
// ensureDefaultApps() on the latter. The defaults, scheduler and strings must outlive the stores.
struct StoreFactory {
    static constexpr std::chrono::milliseconds saveDebounceDuration{500};

    std::function<std::shared_ptr<GesturesStore>()> makeGesturesStore;
    std::function<std::shared_ptr<RegisteredAppsStore>(std::shared_ptr<GesturesStore>)> makeRegisteredAppsStore;

    // `desktopDefaults` names this desktop's file manager and browser for the first start's seeding.
    StoreFactory(UserDefaults &defaults, foundation::Scheduler &scheduler, std::shared_ptr<const StringLookup> strings,
                 std::function<DesktopApplicationDefaults()> desktopDefaults = {});
};

} // namespace sorvel

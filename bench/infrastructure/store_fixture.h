#pragma once

#include "foundation/manual_scheduler.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"

#include <memory>

namespace sorvel::bench {

// A distinct pattern for every index: its base-4 digits over the four cardinal directions.
GesturePattern patternFor(int index);

// Stores over memory: `appGestures` gestures of one registered application and `globalGestures` global ones.
struct StoreFixture {
    StoreFixture(int appGestures, int globalGestures);

    static QString appBundleIdentifier() { return QStringLiteral("firefox-esr"); }

    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringLookup> strings;
    std::shared_ptr<GesturesStore> gestures;
    std::shared_ptr<RegisteredAppsStore> apps;
};

} // namespace sorvel::bench

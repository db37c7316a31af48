#pragma once

#include "features/gesture-list/gestures_list_pane_model.h"
#include "features/services/testing/in_memory_stores.h"
#include "features/services/testing/scripted_import_export_service.h"
#include "foundation/manual_scheduler.h"
#include "pellum/testing/stub_gesture_recognizer.h"

#include <memory>

namespace sorvel::features::testing {

// Every service of the gesture list pane over doubles, but for the texts, which each user brings.
struct GestureListDoubles {
    // Runs after all members are initialised, so both the service and the environment exist by
    // now.
    GestureListDoubles() { environment.setImportExportService(service); }

    GesturesListPaneServices paneServices(const StringLookup &strings) {
        // The values are matched to the fields by position, so the order has to follow the
        // declaration of GesturesListPaneServices.
        return GesturesListPaneServices{gestures, apps,    permissions,   *recognizerBox, environment,
                                        defaults, strings, notifications, scheduler};
    }

    // Members are initialised in the order they are declared: each store has to stay above the box
    // built from it, and the recognizer above its own box.
    std::shared_ptr<InMemoryGesturesStore> gesturesStore = std::make_shared<InMemoryGesturesStore>();
    std::shared_ptr<InMemoryRegisteredAppsStore> appsStore = std::make_shared<InMemoryRegisteredAppsStore>();
    std::shared_ptr<FakeSystemPermissionsStore> permissionsStore = std::make_shared<FakeSystemPermissionsStore>();
    std::shared_ptr<pellum::testing::StubGestureRecognizer> recognizer =
        std::make_shared<pellum::testing::StubGestureRecognizer>();
    std::unique_ptr<pellum::GestureRecognizerBox> recognizerBox =
        std::make_unique<pellum::GestureRecognizerBox>(recognizer);
    GesturesStoreBox gestures{gesturesStore};
    RegisteredAppsStoreBox apps{appsStore};
    SystemPermissionsStoreBox permissions{permissionsStore};
    std::shared_ptr<ScriptedImportExportService> service = std::make_shared<ScriptedImportExportService>();
    EnvironmentValues environment;
    InMemoryUserDefaults defaults;
    foundation::NotificationCenter notifications;
    foundation::ManualScheduler scheduler;
};

} // namespace sorvel::features::testing

#pragma once

#include "features/services/gestures_store_box.h"
#include "features/services/registered_apps_store_box.h"

#include "pellum/gesture_recognizer_box.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

namespace sorvel::features {

// What the gesture editor sheet uses, handed in by its presenter (the gesture list). Every reference must outlive
// the sheet.
struct GestureEditorServices {
    GesturesStoreBox &gesturesStore;
    RegisteredAppsStoreBox &registeredAppsStore;
    // Patterns are recorded through the recogniser's registration mode.
    pellum::GestureRecognizerBox &gestureRecognizer;
    UserDefaults &defaults;
    const StringLookup &strings;
};

} // namespace sorvel::features

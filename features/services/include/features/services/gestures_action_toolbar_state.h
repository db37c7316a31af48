#pragma once

#include "sorvel/core/gesture_action.h"

#include <functional>

namespace sorvel::features {

// What the detail pane's toolbar may do for the gesture it shows. The neutral state, which a freshly made pane
// starts with, allows nothing and its actions do nothing.
struct GesturesActionToolbarState {
    bool canAdd = false;
    bool canTest = false;
    std::function<void(const GestureAction &)> addAction = [](const GestureAction &) {};
    std::function<void()> test = [] {};

    static GesturesActionToolbarState neutral() { return {}; }
};

} // namespace sorvel::features

#pragma once

#include "ordane/action_availability.h"
#include "sorvel/core/gesture_action.h"
#include "sorvel/core/string_lookup.h"

#include <functional>

class QMenu;

namespace sorvel::features {

// The content of every menu through which an action is added: a direct keyboard-shortcut item, a separator, then
// one submenu per catalogue category. It only reports the picked action; the host decides what adding means.
class GestureActionAddMenuItems {
public:
    using AddAction = std::function<void(const GestureAction &)>;

    GestureActionAddMenuItems() = delete;

    // Appends the items to `menu`; an action `availability` says this desktop cannot run is marked so. The
    // catalogue and the availability are read anew, so call it each time the menu is (re)built.
    static void populate(QMenu &menu, const StringLookup &strings, const ordane::ActionAvailability &availability,
                         const AddAction &addAction);
};

} // namespace sorvel::features

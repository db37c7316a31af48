#pragma once

#include "foundation/observation.h"

#include <QPointer>

#include <functional>

namespace sorvel::features {

// Connects a store's change announcements to its box's refresh. `subscribe` hands an observer to the store's
// did-change announcement, which comes after the new state is in place, so a mirror read in the refresh always
// equals the store (the will-change announcement comes too early for that). The box is held weakly: an
// announcement after the box is gone does nothing.
template <typename Box, typename Subscribe>
foundation::ObservationToken observableStoreChangeRelay(Subscribe &&subscribe, Box *box, void (Box::*refresh)()) {
    QPointer<Box> weakBox(box);
    return subscribe(std::function<void()>([weakBox, refresh] {
        if (weakBox) {
            (weakBox.data()->*refresh)();
        }
    }));
}

} // namespace sorvel::features

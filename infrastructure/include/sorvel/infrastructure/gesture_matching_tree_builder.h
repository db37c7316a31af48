#pragma once

#include "pellum/gesture_direction_tree.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/registered_apps_store_protocol.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace sorvel {

using GestureMatchingTree = pellum::GestureDirectionTree<QUuid>;

// Builds the direction tree the recogniser walks during one stroke, afresh from the stores at every call: first the
// application's own gestures (unless it is registered and disabled), then the global ones, each in store order.
// The first registration of a pattern wins, so an application's gesture beats a global one with the same pattern
// and, within a scope, the first stored gesture wins. Patterns longer than maximumPatternLength are left out.
// GUI thread only.
class GestureMatchingTreeBuilder {
public:
    GestureMatchingTreeBuilder(std::shared_ptr<GesturesStoreProtocol> gesturesStore,
                               std::shared_ptr<RegisteredAppsStoreProtocol> registeredAppsStore);

    const std::shared_ptr<GesturesStoreProtocol> &gesturesStore() const { return m_gesturesStore; }
    const std::shared_ptr<RegisteredAppsStoreProtocol> &registeredAppsStore() const { return m_registeredAppsStore; }

    GestureMatchingTree buildTree(const std::optional<QString> &activeAppBundleIdentifier) const;

private:
    std::shared_ptr<GesturesStoreProtocol> m_gesturesStore;
    std::shared_ptr<RegisteredAppsStoreProtocol> m_registeredAppsStore;
};

} // namespace sorvel

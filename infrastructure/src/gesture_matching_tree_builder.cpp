#include "sorvel/infrastructure/gesture_matching_tree_builder.h"

namespace sorvel {

GestureMatchingTreeBuilder::GestureMatchingTreeBuilder(std::shared_ptr<GesturesStoreProtocol> gesturesStore,
                                                       std::shared_ptr<RegisteredAppsStoreProtocol> registeredAppsStore)
    : m_gesturesStore(std::move(gesturesStore)), m_registeredAppsStore(std::move(registeredAppsStore)) {}

GestureMatchingTree
GestureMatchingTreeBuilder::buildTree(const std::optional<QString> &activeAppBundleIdentifier) const {
    GestureMatchingTree tree;
    const auto addAll = [&tree](const QList<GestureInfo> &gestures) {
        for (const auto &gesture : gestures) {
            // No stroke is that long, and a tree that deep could not be torn down safely.
            if (gesture.pattern.size() > maximumPatternLength) {
                continue;
            }
            tree.add(gesture.pattern, gesture.id);
        }
    };
    if (activeAppBundleIdentifier) {
        const auto app = m_registeredAppsStore->app(*activeAppBundleIdentifier);
        // Only a registered, enabled application brings its own gestures. Deleting an application keeps its
        // gestures stored (adding it again brings them back) but they must not run meanwhile. Whether gestures run
        // at all for a disabled application is the pipeline's enable check; here it only loses its own gestures.
        if (app && app->isEnabled) {
            addAll(m_gesturesStore->gestures(GestureScope::app(*activeAppBundleIdentifier)));
        }
    }
    addAll(m_gesturesStore->gestures(GestureScope::global()));
    return tree;
}

} // namespace sorvel

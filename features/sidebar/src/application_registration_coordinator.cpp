/*
 * Adds an application to the store unless it is already there, and moves the selection to its
 * stored entry. The selection is set before the completion runs, so the completion can rely on it.
 */
#include "features/sidebar/application_registration_coordinator.h"

namespace sorvel::features {

namespace {
std::optional<AppInfo> storedEntry(const RegisteredAppsStoreProtocol &store, const QString &bundleIdentifier) {
    for (const auto &app : store.apps()) {
        if (app.bundleIdentifier == bundleIdentifier) {
            return app;
        }
    }
    return std::nullopt;
}
} // namespace

void ApplicationRegistrationCoordinator::registerApp(const AppInfo &app, RegisteredAppsStoreProtocol &store,
                                                     const SidebarSelectionBinding *selection,
                                                     const std::function<void(bool)> &completion) {
    if (store.contains(app.bundleIdentifier)) {
        if (selection) {
            // Selects the stored entry, not the passed record, whose enabled flag or modifier keys
            // may differ from those kept.
            if (auto stored = storedEntry(store, app.bundleIdentifier)) {
                selection->set(SidebarSelection::app(std::move(*stored)));
            }
        }
        if (completion) {
            completion(true);
        }
        return;
    }
    const bool added = store.add(app);
    // A refused add leaves the selection as it was and reports false.
    if (added && selection) {
        auto stored = storedEntry(store, app.bundleIdentifier);
        selection->set(SidebarSelection::app(stored ? std::move(*stored) : app));
    }
    if (completion) {
        completion(added);
    }
}

} // namespace sorvel::features

/*
 * Sums up what an import would bring and can redirect all of it to one app, working over entries
 * that hold gestures and an app change.
 */
#include "sorvel/core/gesture_import_preview.h"

namespace sorvel {

// The target app wins over the exported one, and that over the existing one; with none set the
// answer is empty.
std::optional<AppInfo> GestureImportPreview::ScopeEntry::app() const {
    if (targetApp) {
        return targetApp;
    }
    if (exportedApp) {
        return exportedApp;
    }
    return existingApp;
}

int GestureImportPreview::totalGestures() const {
    int total = 0;
    for (const auto &entry : entries) {
        total += static_cast<int>(entry.gestures.size());
    }
    return total;
}

bool GestureImportPreview::containsContent() const {
    for (const auto &entry : entries) {
        // An app change counts by itself, so this can be true while totalGestures() is 0.
        if (!entry.gestures.isEmpty() || entry.appChange.isNewApp || entry.appChange.modifierKeysChange ||
            entry.appChange.enabledChange) {
            return true;
        }
    }
    return false;
}

GestureImportPreview GestureImportPreview::scoped(const AppInfo &app) const {
    GestureImportPreview result = *this;
    const auto scope = GestureScope::app(app.bundleIdentifier);
    for (auto &entry : result.entries) {
        // The scope is held by the entry and again by each gesture, so both are set together.
        // Setting targetApp also makes app() answer the new app.
        entry.targetScope = scope;
        entry.targetApp = app;
        entry.displayNameOverride = app.displayName;
        for (auto &gesture : entry.gestures) {
            gesture.gesture.scope = scope;
        }
    }
    return result;
}

} // namespace sorvel

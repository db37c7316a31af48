/*
 * Builds import previews from the inside out: previewGesture() makes one gesture, previewScope()
 * collects them for one scope, and previewOf() wraps the scopes in a preview. Nothing is read from
 * a file and no conflict is detected; a test states the counts it wants.
 */
#pragma once

#include "sorvel/core/gesture_import_preview.h"

namespace sorvel::features::testing {

// Small previews for tests: scope entries with a given number of clean and conflicting gestures.
inline GestureImportPreview::GestureEntry previewGesture(const GestureScope &scope,
                                                         std::optional<GestureImportPreview::Conflict> conflict = {}) {
    GestureImportPreview::GestureEntry entry;
    entry.id = QUuid::createUuid();
    // The gestures made here share one name and one direction, so within a scope only the random
    // id and the conflict tell them apart.
    entry.gesture = GestureInfo::make(QStringLiteral("Imported"), {pellum::GestureDirection::up}, {}, scope);
    entry.displayName = entry.gesture.name;
    entry.conflict = std::move(conflict);
    return entry;
}

inline GestureImportPreview::ScopeEntry previewScope(const GestureScope &scope, int clean, int conflicting,
                                                     bool isNewApp = false) {
    GestureImportPreview::ScopeEntry entry;
    entry.id = QUuid::createUuid();
    entry.sourceScope = scope;
    entry.targetScope = scope;
    entry.appChange.isNewApp = isNewApp;
    // Only an app scope gets an exportedApp, as the identifier is dereferenced here. For
    // org.example.A the display name becomes "App org.example.A".
    if (scope.isApp()) {
        entry.exportedApp =
            AppInfo{*scope.bundleIdentifier(), QStringLiteral("App ") + *scope.bundleIdentifier(), true, {}};
    }
    for (int i = 0; i < clean; ++i) {
        entry.gestures.append(previewGesture(scope));
    }
    for (int i = 0; i < conflicting; ++i) {
        // The conflict is just a label put on the entry; a scope with one conflicting gesture and
        // no clean one is marked as a duplicate all the same.
        entry.gestures.append(previewGesture(scope, GestureImportPreview::Conflict::duplicateInFile()));
    }
    return entry;
}

inline GestureImportPreview previewOf(QList<GestureImportPreview::ScopeEntry> entries,
                                      std::optional<QString> sourceName = {}) {
    auto preview = GestureImportPreview::empty();
    preview.entries = std::move(entries);
    preview.sourceName = std::move(sourceName);
    return preview;
}

} // namespace sorvel::features::testing

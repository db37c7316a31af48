/*
 * Compares decoded gesture exports with what is stored and builds a preview of what importing them
 * would change; the stores are only read. Each export becomes one scope entry: its application
 * settings are set against the registered ones, then its gestures are matched by pattern, first
 * against the stored gestures of that scope and then against earlier gestures of the same export.
 * The entries are sorted by application name last. The preview is a snapshot, so a later change to
 * the stores does not show in it.
 */
#include "sorvel/infrastructure/gestures_import_export_service.h"

#include "foundation/outside_text.h"
#include "sorvel/core/defaults_keys.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace sorvel {

namespace {

// Membership only: order and repeats are not compared. For [A, A, B] against [A] the result is
// [B], and two lists that differ only in order give an empty result both ways. The result keeps
// the order of `actions`.
QList<GestureAction> missingFrom(const QList<GestureAction> &actions, const QList<GestureAction> &others) {
    QList<GestureAction> result;
    const QSet<GestureAction> present(others.cbegin(), others.cend());
    for (const auto &action : actions) {
        if (!present.contains(action)) {
            result.append(action);
        }
    }
    return result;
}

// The global scope has no application on either side, so its key is empty and it sorts ahead of
// named applications.
QString sortKey(const GestureImportPreview::ScopeEntry &entry) {
    if (entry.exportedApp) {
        return entry.exportedApp->displayName;
    }
    if (entry.existingApp) {
        return entry.existingApp->displayName;
    }
    return {};
}

} // namespace

GestureImportPreview GesturesImportExportService::preparePreview(const QList<GestureExport> &exports,
                                                                 const std::optional<QUrl> &sourceUrl) {
    QList<GestureImportPreview::ScopeEntry> entries;
    entries.reserve(exports.size());
    // Held for the whole loop, because `existing` below points into it.
    const auto registered = m_registeredAppsStore->apps();

    for (const auto &exported : exports) {
        GestureImportPreview::ScopeEntry entry;
        entry.id = QUuid::createUuid();
        entry.exportedApp = exported.appInfo;
        if (!exported.appInfo) {
            entry.sourceScope = GestureScope::global();
            const auto current = DefaultsKeys::GestureRecognition::resolvedGlobalRequiredModifierKeys(m_defaults);
            // An export that carries no global modifier keys proposes no change; absence does not
            // mean "clear them".
            if (exported.globalRequiredModifierKeys && *exported.globalRequiredModifierKeys != current) {
                entry.appChange.modifierKeysChange =
                    GestureImportPreview::ModifierKeysChange{current, *exported.globalRequiredModifierKeys};
            }
        } else {
            const auto &record = *exported.appInfo;
            entry.sourceScope = GestureScope::app(record.bundleIdentifier);
            if (const auto *existing = registered.find(record.bundleIdentifier)) {
                entry.existingApp = *existing;
                // Both sides are recorded, the registered value first and the incoming one second,
                // the same order as for the global keys above.
                if (existing->requiredModifierKeys != record.requiredModifierKeys) {
                    entry.appChange.modifierKeysChange = GestureImportPreview::ModifierKeysChange{
                        existing->requiredModifierKeys, record.requiredModifierKeys};
                }
                // Only the new value is kept, so there are three states: unset means no change,
                // true means switch on, false means switch off.
                if (existing->isEnabled != record.isEnabled) {
                    entry.appChange.enabledChange = record.isEnabled;
                }
            } else {
                entry.appChange.isNewApp = true;
            }
        }
        entry.targetScope = entry.sourceScope;

        // The scope's stored gestures by pattern (the first in scope order wins, as findDuplicate answers), and
        // the patterns this export claimed: one lookup per incoming gesture, however large the scope.
        QHash<GesturePattern, GestureInfo> storedByPattern;
        for (const auto &stored : m_gesturesStore->gestures(entry.sourceScope)) {
            if (!storedByPattern.contains(stored.pattern)) {
                storedByPattern.insert(stored.pattern, stored);
            }
        }
        QSet<GesturePattern> patterns;
        entry.gestures.reserve(exported.gestures.size());
        for (const auto &incoming : exported.gestures) {
            GestureImportPreview::GestureEntry gestureEntry;
            gestureEntry.id = QUuid::createUuid();
            // Actions that fail the payload rules are shown on the sheet and never stored.
            QList<GestureAction> validActions;
            validActions.reserve(incoming.actions.size());
            for (const auto &action : incoming.actions) {
                // A returned problem means the action is rejected; it is kept beside its reason so
                // that both can be shown.
                if (const auto problem = validateGestureAction(action, m_isInstalledApplication)) {
                    gestureEntry.leftOutActions.append({action, *problem});
                } else {
                    validActions.append(action);
                }
            }
            // Built from the valid actions only. A gesture whose actions were all rejected still
            // gets its row, with an empty action list.
            gestureEntry.gesture = GestureInfo::make(incoming.name, incoming.pattern, validActions, entry.sourceScope);
            // The stored gestures are asked first, and a pattern found there is not added to
            // `patterns`. If P is stored and the export holds P twice, both rows are duplicates of
            // the stored gesture; if P is not stored, the first row is free and the second is a
            // duplicate in the file.
            if (const auto existing = storedByPattern.constFind(incoming.pattern); existing != storedByPattern.cend()) {
                gestureEntry.conflict = GestureImportPreview::Conflict::duplicate(*existing);
                // The first list holds what the import would add, the second what it would take
                // away. Rejected actions are not counted as additions, since `validActions` is
                // compared. Names are compared as they came, before trimming for display.
                GestureImportPreview::GestureDiff diff{existing->name, incoming.name, existing->name != incoming.name,
                                                       missingFrom(validActions, existing->actions),
                                                       missingFrom(existing->actions, validActions)};
                if (diff.hasChanges()) {
                    gestureEntry.diff = std::move(diff);
                }
            } else if (patterns.contains(incoming.pattern)) {
                gestureEntry.conflict = GestureImportPreview::Conflict::duplicateInFile();
            } else {
                patterns.insert(incoming.pattern);
            }
            gestureEntry.displayName = displayName(incoming.name);
            // Rows with a conflict start unselected, so replacing or repeating a gesture takes a
            // deliberate choice.
            gestureEntry.isSelected = !gestureEntry.conflict.has_value();
            entry.gestures.append(std::move(gestureEntry));
        }
        entries.append(std::move(entry));
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries with equal names, or names differing only in case, stay in the order of
    // the exports.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(sortKey(a), sortKey(b)) < 0; });

    GestureImportPreview preview;
    preview.id = QUuid::createUuid();
    preview.entries = std::move(entries);
    if (sourceUrl) {
        // A file name is outside text like the names inside the file.
        const auto name = sourceUrl->fileName();
        // A URL whose path ends in a slash has an empty file name, so the whole URL is shown
        // instead.
        preview.sourceName = foundation::cleanedOutsideText(name.isEmpty() ? sourceUrl->toString() : name);
    }
    return preview;
}

} // namespace sorvel

#pragma once

#include "features/services/import_export_alert_message.h"

#include "sorvel/core/app_info.h"
#include "sorvel/core/gesture_import_preview.h"
#include "sorvel/core/gesture_scope.h"
#include "sorvel/core/import_report.h"
#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/string_lookup.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel::features {

// The counts an import confirmation lists. `totalGestures` is the preview's own count; the other gesture counts
// split the incoming gestures by whether they collide with something.
struct GestureImportSummary {
    int totalGestures = 0;
    int gesturesToAdd = 0;
    int gesturesSkippedDuplicates = 0;
    int appsToAdd = 0;

    bool hasAppChanges() const { return appsToAdd > 0; }
    bool hasSkippedGestures() const { return gesturesSkippedDuplicates > 0; }

    friend bool operator==(const GestureImportSummary &, const GestureImportSummary &) = default;
};

namespace GestureImportSummaryBuilder {
// Counts from the preview alone: it already carries the conflicts and which applications are new.
GestureImportSummary build(const GestureImportPreview &preview);
} // namespace GestureImportSummaryBuilder

// The sentence that reports a finished import: what was added, or that only settings changed, or that nothing did.
QString localizedImportSuccessMessage(const ImportReport &report, const QLocale &locale, const StringLookup &strings);

// The alert of a finished import: "Import Complete" only when everything asked for was applied; otherwise the
// import is reported incomplete, naming what was not imported and why (the issue lines), then what was added.
ImportExportAlertMessage importOutcomeAlert(const ImportReport &report, const std::optional<QString> &issueLines,
                                            const QLocale &locale, const StringLookup &strings);

// Symbol names of the keys in the set, in the set's order ("command", "option", "control", "shift").
QStringList requiredModifierKeyIcons(RequiredModifierKeys keys);
// The keys as every text shown to the user names them ("Ctrl+Shift", "Super"); the "none" text for the empty set.
QString requiredModifierKeysDisplayName(RequiredModifierKeys keys, const StringLookup &strings);

// The name of a scope: the "all applications" text for the global scope, else the given application's name (empty
// without one; the scope's identifier is not compared with the application's).
QString gestureScopeDisplayName(const GestureScope &scope, const std::optional<AppInfo> &app,
                                const StringLookup &strings);

// The name of an import entry: its override (even when empty), else its application's name, else the global text.
QString scopeEntryDisplayName(const GestureImportPreview::ScopeEntry &entry, const StringLookup &strings);

// Why an incoming gesture will not be added.
QString conflictDescription(const GestureImportPreview::Conflict &conflict, const StringLookup &strings,
                            const QLocale &locale = QLocale());

} // namespace sorvel::features

/*
 * Turns an import preview or a finished import report into what the user reads: counts, messages
 * and display names. Before an import, build() walks the preview's scopes and counts what would be
 * added or skipped. Afterwards importOutcomeAlert() picks the kind of alert from the report and
 * takes the wording of the counts from localizedImportSuccessMessage(). The functions keep no
 * state of their own; strings and locale come in with each call that needs them.
 */
#include "features/gesture-list/gesture_import_summary.h"

#include "features/services/localizer.h"
#include "features/services/modifier_icon_strip.h"

namespace sorvel::features {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");
const QString sharedTable = QStringLiteral("Shared");
} // namespace

GestureImportSummary GestureImportSummaryBuilder::build(const GestureImportPreview &preview) {
    GestureImportSummary summary;
    summary.totalGestures = preview.totalGestures();
    for (const auto &entry : preview.scopes()) {
        // An import aimed at one application registers nothing: the file's application only names the source.
        if (entry.scope().isApp() && entry.isNewApp() && entry.isOriginalAssignment()) {
            ++summary.appsToAdd;
        }
        // Gestures are counted whatever the check above decided about the application: a newly
        // registered one with three gestures, one of them in conflict, gives one application, two
        // gestures to add and one skipped.
        for (const auto &gesture : entry.gestures) {
            if (gesture.conflict) {
                ++summary.gesturesSkippedDuplicates;
            } else {
                ++summary.gesturesToAdd;
            }
        }
    }
    return summary;
}

QString localizedImportSuccessMessage(const ImportReport &report, const QLocale &locale, const StringLookup &strings) {
    // Changed settings are named only when nothing was added: 0 applications and 0 gestures with
    // changed settings give the settings text, while 2 gestures with changed settings give the
    // counts alone.
    if (report.appsAdded < 1 && report.gesturesAdded < 1) {
        return strings.string(report.settingsChanged ? QStringLiteral("gestures.import.success.settings")
                                                     : QStringLiteral("gestures.import.no.changes"),
                              gesturesTable);
    }
    return fillPlaceholders(strings.string(QStringLiteral("gestures.import.success.summary"), gesturesTable), locale,
                            {report.appsAdded, report.gesturesAdded});
}

ImportExportAlertMessage importOutcomeAlert(const ImportReport &report, const std::optional<QString> &issueLines,
                                            const QLocale &locale, const StringLookup &strings) {
    if (!report.hasIssues()) {
        return ImportExportAlertMessage::importSuccess(strings, localizedImportSuccessMessage(report, locale, strings));
    }
    // An import that added and changed nothing is one message: what kept each item out. "Not everything was
    // imported" would be followed by "Nothing was imported".
    if (report.appsAdded < 1 && report.gesturesAdded < 1 && !report.settingsChanged) {
        return ImportExportAlertMessage::importAddedNothing(strings, issueLines.value_or(QString()));
    }
    // Here there are issues, but something did change: the issue lines come first, then, after a
    // blank line, what was imported.
    QString message =
        fillPlaceholders(strings.string(QStringLiteral("gestures.import.incomplete.message"), gesturesTable), locale,
                         {issueLines.value_or(QString())});
    message += QStringLiteral("\n\n") + localizedImportSuccessMessage(report, locale, strings);
    return ImportExportAlertMessage::importIncomplete(strings, message);
}

QStringList requiredModifierKeyIcons(RequiredModifierKeys keys) {
    return modifierSymbolNames(keys);
}

QString requiredModifierKeysDisplayName(RequiredModifierKeys keys, const StringLookup &strings) {
    if (keys.isEmpty()) {
        return strings.string(QStringLiteral("shared.common.value.none"), sharedTable);
    }
    return foundation::modifierKeysDisplayName(keys.toModifierKeySet());
}

QString gestureScopeDisplayName(const GestureScope &scope, const std::optional<AppInfo> &app,
                                const StringLookup &strings) {
    if (scope.isGlobal()) {
        return strings.string(QStringLiteral("shared.common.scope.allapps"), sharedTable);
    }
    // An application scope without its record gives an empty string, so callers have to expect a
    // blank name.
    return app ? app->displayName : QString();
}

QString scopeEntryDisplayName(const GestureImportPreview::ScopeEntry &entry, const StringLookup &strings) {
    // The override wins over the application's own name; the global name is left for an entry that
    // has neither.
    if (entry.displayNameOverride) {
        return *entry.displayNameOverride;
    }
    if (const auto app = entry.app()) {
        return app->displayName;
    }
    return strings.string(QStringLiteral("shared.global"), sharedTable);
}

QString conflictDescription(const GestureImportPreview::Conflict &conflict, const StringLookup &strings,
                            const QLocale &locale) {
    switch (conflict.kind()) {
    case GestureImportPreview::Conflict::Kind::duplicate:
        // The existing gesture may be absent; the placeholder is then filled with an empty name.
        return fillPlaceholders(strings.string(QStringLiteral("gestures.import.conflict.duplicate"), gesturesTable),
                                locale, {conflict.existing() ? conflict.existing()->name : QString()});
    // Leaves the switch for the text below it, which is also the result for a value outside the
    // two cases.
    case GestureImportPreview::Conflict::Kind::duplicateInFile:
        break;
    }
    return strings.string(QStringLiteral("gestures.import.conflict.duplicate.in.file"), gesturesTable);
}

} // namespace sorvel::features

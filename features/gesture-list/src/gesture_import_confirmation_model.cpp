/*
 * Supplies the texts of the import confirmation and carries out its two answers, Cancel and
 * Import. The model reads the pending preview and writes its outcome through the bindings, so the
 * state stays with the host and can outlast the model. Summary, content and refusal are worked out
 * anew from the current preview at each call. Import marks the state as being applied, writes to
 * the stores in a first scheduled step and reports in a second one, after which changed() tells
 * the sheet to look again.
 */
#include "features/gesture-list/gesture_import_confirmation_model.h"

#include "features/gesture-list/gesture_import_change_list.h"
#include "features/services/localizer.h"

#include <QPointer>

namespace sorvel::features {

namespace {
const QString gesturesTable = QStringLiteral("Gestures");
} // namespace

// The refusal is not filled in here, because it depends on the import service; content() adds it
// afterwards.
GestureImportConfirmationContent importConfirmationContent(const GestureImportPreview &preview,
                                                           const GestureImportSummary &summary,
                                                           const StringLookup &strings, const QLocale &locale) {
    const auto format = [&](const char *key, int count) {
        return fillPlaceholders(strings.string(QString::fromLatin1(key), gesturesTable), locale, {count});
    };
    GestureImportConfirmationContent content;
    content.title = strings.string(QStringLiteral("gestures.import.confirmation.title"), gesturesTable);
    // A missing name and an empty one are treated alike: sourceLine stays unset, which makes the
    // view hide its label.
    if (preview.sourceName && !preview.sourceName->isEmpty()) {
        content.sourceLine = *preview.sourceName;
    }
    // The count of gestures is shown even when it is zero, while the other two lines need at least
    // one. With 5 gestures, 0 applications and 2 duplicates there are two lines: gestures and
    // skipped duplicates.
    content.summaryLines.append(format("gestures.import.confirmation.summary.gestures", summary.gesturesToAdd));
    if (summary.appsToAdd >= 1) {
        content.summaryLines.append(format("gestures.import.confirmation.summary.apps", summary.appsToAdd));
    }
    if (summary.gesturesSkippedDuplicates >= 1) {
        content.summaryLines.append(
            format("gestures.import.confirmation.summary.skipped.duplicates", summary.gesturesSkippedDuplicates));
    }
    content.note = strings.string(QStringLiteral("gestures.import.confirmation.note"), gesturesTable);
    content.changesTitle = strings.string(QStringLiteral("gestures.import.changes.title"), gesturesTable);
    content.changeLines = importChangeLines(preview, strings, locale);
    content.cancelTitle = strings.string(QStringLiteral("shared.common.button.cancel"), QStringLiteral("Shared"));
    content.importTitle = strings.string(QStringLiteral("gestures.import.confirmation.button.import"), gesturesTable);
    return content;
}

GestureImportConfirmationModel::GestureImportConfirmationModel(ImportConfirmationBindings bindings,
                                                               ImportConfirmationServices services, QObject *parent)
    : QObject(parent), m_bindings(std::move(bindings)), m_services(std::move(services)) {}

// An empty result means there is no pending preview, which differs from a summary whose counts are
// zero.
std::optional<GestureImportSummary> GestureImportConfirmationModel::summary() const {
    const auto current = preview();
    if (!current) {
        return std::nullopt;
    }
    return GestureImportSummaryBuilder::build(*current);
}

std::optional<GestureImportConfirmationContent> GestureImportConfirmationModel::content() const {
    const auto current = preview();
    if (!current) {
        return std::nullopt;
    }
    auto content = importConfirmationContent(*current, GestureImportSummaryBuilder::build(*current), m_services.strings,
                                             m_services.locale);
    // Asked of the service at each call, so a reason that has come or gone since the last call
    // shows at the next refresh.
    content.refusal = m_services.importExportService.applyRefusal(*current);
    return content;
}

std::optional<QString> GestureImportConfirmationModel::refusal() const {
    const auto current = preview();
    return current ? m_services.importExportService.applyRefusal(*current) : std::nullopt;
}

void GestureImportConfirmationModel::cancel() {
    // Once Import is pressed the import goes through and is reported; a cancel then would close the sheet over
    // changes that still land in the stores.
    if (isProcessing()) {
        return;
    }
    // The preview is cleared before the signal goes out: the sheet answers changed() by reading
    // the content again and closes when it finds none.
    m_bindings.importPreview.set(std::nullopt);
    Q_EMIT changed();
}

void GestureImportConfirmationModel::import() {
    // The preview is held in a local from here on, so what gets applied is the one that was
    // pending at the press, even if the binding takes a newer one before the step runs.
    auto pressed = preview();
    // A second press while the first is being applied would apply the same preview twice.
    if (!pressed || isProcessing() || m_services.importExportService.applyRefusal(*pressed)) {
        return;
    }
    // Set before the work is posted, so that a cancel or a second press arriving before the first
    // step runs already finds the import under way.
    m_bindings.isApplyingImport.set(true);
    Q_EMIT changed();

    // The steps hold copies of everything they use but the program-lifetime services, so they finish even after
    // the sheet closed. The writes come in a second turn, as a host may redraw between applying and reporting.
    auto &scheduler = m_services.scheduler;
    scheduler
        .post([bindings = m_bindings, services = m_services, pressed = std::move(*pressed),
               model = QPointer<GestureImportConfirmationModel>(this)]() mutable {
            // The alert is worded from the report of what was really applied, not from the
            // preview, so it has to be made after this call.
            const ImportReport report = services.importExportService.applyPreview(pressed);
            auto alert = importOutcomeAlert(report, services.importExportService.issueSummary(report), services.locale,
                                            services.strings);
            services.scheduler
                .post([bindings, alert = std::move(alert), model, applied = pressed.id] {
                    // The flag drops before the preview and the alert are written, so a host that
                    // reacts to either of them no longer sees an import under way.
                    bindings.isApplyingImport.set(false);
                    // A newer preview that arrived meanwhile (another file opened) stays for the user to decide.
                    const auto current = bindings.importPreview();
                    if (current && current->id == applied) {
                        bindings.importPreview.set(std::nullopt);
                    }
                    // The alert has to be in place before changed() below: that signal can close
                    // the sheet, and the presenter reads the alert as soon as its sheet has
                    // finished.
                    bindings.importExportAlert.set(alert);
                    // The guarded pointer is null once the model is gone. Just the signal is left
                    // out then; the outcome has already been written through the bindings.
                    if (model) {
                        Q_EMIT model->changed();
                    }
                })
                .detach();
        })
        .detach();
}

} // namespace sorvel::features

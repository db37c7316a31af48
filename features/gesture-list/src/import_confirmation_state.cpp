/*
 * Holds what the import confirmation works on: the preview awaiting an answer, whether an import
 * is being applied, and the alert to show afterwards. Each setter stores a changed value and then
 * emits its signal. bindings() wraps the same getters and setters in closures, so a user of the
 * bindings goes through the same change checks and signals without holding the object itself.
 */
#include "features/gesture-list/import_confirmation_state.h"

#include <QPointer>

namespace sorvel::features {

void ImportConfirmationState::setImportPreview(std::optional<GestureImportPreview> preview) {
    // Previews have no equality of their own; a new one always counts as a change, clearing an empty one never does.
    if (!preview && !m_importPreview) {
        return;
    }
    // Stored before the signal, so that a slot reading the preview back gets the new one.
    m_importPreview = std::move(preview);
    Q_EMIT importPreviewChanged();
}

void ImportConfirmationState::setApplyingImport(bool applying) {
    if (applying == m_isApplyingImport) {
        return;
    }
    m_isApplyingImport = applying;
    Q_EMIT applyingImportChanged();
}

void ImportConfirmationState::setImportExportAlert(std::optional<ImportExportAlertMessage> alert) {
    // Two empty alerts compare equal too, so clearing an absent alert emits nothing.
    if (alert == m_alert) {
        return;
    }
    m_alert = std::move(alert);
    Q_EMIT importExportAlertChanged();
}

ImportConfirmationBindings ImportConfirmationState::bindings() {
    // The closures share a QPointer, which turns null when the state is destroyed. After that the
    // getters answer nullopt or false and the setters do nothing, so work that finishes late can
    // still call them.
    QPointer<ImportConfirmationState> state(this);
    return ImportConfirmationBindings{
        {[state]() -> std::optional<GestureImportPreview> { return state ? state->importPreview() : std::nullopt; },
         [state](std::optional<GestureImportPreview> preview) {
             if (state) {
                 state->setImportPreview(std::move(preview));
             }
         }},
        {[state] { return state ? state->isApplyingImport() : false; },
         [state](bool applying) {
             if (state) {
                 state->setApplyingImport(applying);
             }
         }},
        {[state]() -> std::optional<ImportExportAlertMessage> {
             return state ? state->importExportAlert() : std::nullopt;
         },
         [state](std::optional<ImportExportAlertMessage> alert) {
             if (state) {
                 state->setImportExportAlert(std::move(alert));
             }
         }},
    };
}

} // namespace sorvel::features

#pragma once

#include "features/gesture-list/binding.h"
#include "features/services/import_export_alert_message.h"

#include "sorvel/core/gesture_import_preview.h"

#include <QObject>

#include <optional>

namespace sorvel::features {

// The three pieces of state every import host keeps for the confirmation sheet: the pending preview (the sheet is
// shown while there is one), whether an import is being applied, and the alert that reports the outcome.
struct ImportConfirmationBindings {
    Binding<std::optional<GestureImportPreview>> importPreview;
    Binding<bool> isApplyingImport;
    Binding<std::optional<ImportExportAlertMessage>> importExportAlert;
};

// Those three pieces of state, for hosts that keep no model of their own for them. Each setter announces a change
// only when the value differs (every new alert differs: alerts have fresh identifiers). GUI thread only.
class ImportConfirmationState final : public QObject {
    Q_OBJECT

public:
    explicit ImportConfirmationState(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<GestureImportPreview> &importPreview() const { return m_importPreview; }
    void setImportPreview(std::optional<GestureImportPreview> preview);
    bool isApplyingImport() const { return m_isApplyingImport; }
    void setApplyingImport(bool applying);
    const std::optional<ImportExportAlertMessage> &importExportAlert() const { return m_alert; }
    void setImportExportAlert(std::optional<ImportExportAlertMessage> alert);

    // Bindings to this state. They hold the state weakly: once it is gone reads answer empty values and writes are
    // dropped, so an import that finishes after its host closed cannot touch freed memory.
    ImportConfirmationBindings bindings();

Q_SIGNALS:
    void importPreviewChanged();
    void applyingImportChanged();
    void importExportAlertChanged();

private:
    std::optional<GestureImportPreview> m_importPreview;
    bool m_isApplyingImport = false;
    std::optional<ImportExportAlertMessage> m_alert;
};

} // namespace sorvel::features

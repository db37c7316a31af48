#pragma once

#include "features/services/import_export_alert_message.h"
#include "features/settings/settings_services.h"

#include "sorvel/core/gesture_import_preview.h"

#include <QObject>

#include <memory>
#include <optional>

namespace sorvel::features {

// The support page's actions and state: restarting the onboarding hints, importing gestures from a file and
// exporting all of them, copying a version line for support requests, and opening the support and home pages.
class SupportSettingsModel final : public QObject {
    Q_OBJECT

public:
    static constexpr auto copyStatusDuration = std::chrono::milliseconds(1500);

    explicit SupportSettingsModel(SettingsServices &services, QObject *parent = nullptr);
    ~SupportSettingsModel() override;

    void resetOnboarding();
    // Both run through a panel and the import/export service and finish later; a cancelled panel changes nothing.
    void importGesturesFromFile();
    void exportGesturesToFile();
    void copyVersionInfo();
    // The support and home pages the build names: https (and mailto for support) only; none hides the button.
    std::optional<QUrl> supportURL() const;
    std::optional<QUrl> websiteURL() const;
    // Open the page when there is one; nothing otherwise.
    void openSupport();
    void openWebsite();

    // "Sorvel <version> (<build>), <system>".
    // The program's version and build as shown to the user; "unknown" when the build did not name one.
    QString version() const;
    QString build() const;
    QString versionLine() const;

    const std::optional<QString> &copyStatus() const { return m_copyStatus; }
    // The preview waiting for confirmation; the page shows the confirmation while there is one.
    const std::optional<GestureImportPreview> &importPreview() const { return m_importPreview; }
    void setImportPreview(std::optional<GestureImportPreview> preview);
    const std::optional<ImportExportAlertMessage> &importExportAlert() const { return m_alert; }
    void setImportExportAlert(std::optional<ImportExportAlertMessage> alert);

Q_SIGNALS:
    void copyStatusChanged();
    void importPreviewChanged();
    void importExportAlertChanged();

private:
    SettingsServices &m_services;
    std::optional<QString> m_copyStatus;
    foundation::ScheduledTask m_clearStatusTask;
    std::optional<GestureImportPreview> m_importPreview;
    std::optional<ImportExportAlertMessage> m_alert;
    // Replies of panels and the service may come after the page is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sorvel::features

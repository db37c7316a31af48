#pragma once

#include "shell/main_window_types.h"

#include "features/services/import_export_alert_message.h"
#include "features/services/open_panel_provider.h"
#include "foundation/freed_memory.h"
#include "foundation/notification_center.h"
#include "foundation/observation.h"
#include "sorvel/core/gesture_import_preview.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/gestures_import_export_servicing.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "sorvel/core/string_lookup.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace sorvel::shell {

// The main window's state: the sidebar selection and the selected gesture, the pending import preview, the flag
// that an import is being applied, and the alert to show; and the window's answers to the application's
// notifications (file import, practice, settings and permissions windows, revealing a gesture). GUI thread only.
class ContentViewModel final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        foundation::NotificationCenter *notificationCenter = nullptr;
        std::shared_ptr<RegisteredAppsStoreProtocol> registeredAppsStore;
        std::shared_ptr<GesturesImportExportServicing> importExportService;
        std::shared_ptr<features::OpenPanelProvider> openPanel;
        std::shared_ptr<const StringLookup> strings;
        // The name the desktop knows an application by (its entry's name, a running copy's name, or the id).
        std::function<QString(const QString &bundleIdentifier)> displayName;
        // Brings the program forward and opens (or raises) the window with this identifier.
        std::function<void(const QString &identifier)> openAuxiliaryWindow;
        // Asked for the freed heap back once the sheet of a large import is gone (none: nothing is asked).
        std::shared_ptr<foundation::FreedMemoryHandBack> freedMemory;
    };

    explicit ContentViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~ContentViewModel() override;

    const std::optional<SidebarSelection> &selection() const { return m_selection; }
    // A different selection clears the selected gesture; the same one changes nothing.
    void setSelection(std::optional<SidebarSelection> selection);
    const std::optional<QUuid> &selectedGestureID() const { return m_selectedGestureID; }
    void setSelectedGestureID(std::optional<QUuid> id);

    const std::optional<GestureImportPreview> &importPreview() const { return m_importPreview; }
    void setImportPreview(std::optional<GestureImportPreview> preview);
    // The sheet's presentation: false closes it (drops the preview); true changes nothing.
    bool isImportSheetPresented() const { return m_importPreview.has_value(); }
    void setImportSheetPresented(bool presented);
    bool isApplyingImport() const { return m_isApplyingImport; }
    void setApplyingImport(bool applying);

    const std::optional<features::ImportExportAlertMessage> &importExportAlert() const { return m_alert; }
    void setImportExportAlert(std::optional<features::ImportExportAlertMessage> alert);

    void revealGesture(const GestureInfo &gesture);
    std::optional<AppInfo> findOrRegisterApp(const QString &bundleIdentifier);
    void importGesturesFromFile();
    void openAuxiliaryWindow(const QString &identifier);

    const Dependencies &dependencies() const { return m_dependencies; }

Q_SIGNALS:
    void selectionChanged();
    void selectedGestureChanged();
    void importPreviewChanged();
    void applyingImportChanged();
    void importExportAlertChanged();

private:
    void observeNotifications();
    std::optional<AppInfo> registeredApp(const QString &bundleIdentifier) const;
    QString text(const QString &key, const QString &table) const;

    Dependencies m_dependencies;
    std::optional<SidebarSelection> m_selection = SidebarSelection::global();
    std::optional<QUuid> m_selectedGestureID;
    std::optional<GestureImportPreview> m_importPreview;
    bool m_isApplyingImport = false;
    std::optional<features::ImportExportAlertMessage> m_alert;
    std::vector<foundation::ObservationToken> m_observations;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sorvel::shell

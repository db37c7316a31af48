#pragma once

#include "features/gesture-list/import_confirmation_state.h"
#include "features/services/import_export_alert_message.h"
#include "features/sidebar/application_selection.h"
#include "features/sidebar/sidebar_menu_item.h"
#include "features/sidebar/sidebar_selection.h"
#include "features/sidebar/sidebar_services.h"

#include "sorvel/core/gesture_import_preview.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>
#include <vector>

namespace sorvel::features {

// What the global row shows.
struct SidebarGlobalRowModel {
    // Symbol names of the global required modifier keys; empty when none is required.
    QStringList requiredModifiers;
    QString modifierDescription;
    bool isSelected = false;
    QString title;
    // "All Applications – Command + Shift".
    QString accessibilityLabel;
};

// What one application row shows.
struct ApplicationListRowModel {
    AppInfo app;
    bool isSelected = false;
    // Rebuilt whenever it changes: bundle identifier, modifier keys and enabled flag.
    QString identity;
    QStringList modifierIcons;
    double iconOpacity = 1.0;
    double nameOpacity = 1.0;
    double modifiersOpacity = 1.0;
    QString accessibilityHint;
    // A short word after the name of an application whose gestures are off ("Off"); empty while they are on. Dimming
    // alone is too faint to tell a disabled application from an unselected one at a glance.
    QString statusMark;
};

// The state and the decisions of the main window's sidebar: the sorted applications, the rows and their menus, the
// add menu, the delete and reset confirmations, import and export with their alert and the import preview. The
// selection belongs to the main window and is reached through the binding. GUI thread only.
class ApplicationSidebarViewModel final : public QObject {
    Q_OBJECT

public:
    ApplicationSidebarViewModel(SidebarServices &services, SidebarSelectionBinding selection,
                                QObject *parent = nullptr);
    ~ApplicationSidebarViewModel() override;

    // --- Content
    // Registered applications by display name (locale rules, ignoring case), then by bundle identifier; stable.
    QList<AppInfo> sortedApps() const;
    static QList<AppInfo> sortedApps(const QList<AppInfo> &apps);
    SidebarGlobalRowModel globalRow() const;
    ApplicationListRowModel applicationRow(const AppInfo &app) const;
    static QString globalRowIdentity(RequiredModifierKeys keys) { return QString::number(keys.rawValue()); }
    static QString applicationRowIdentity(const AppInfo &app);

    // --- Selection
    std::optional<SidebarSelection> selection() const { return m_selection.get(); }
    void select(std::optional<SidebarSelection> selection) { m_selection.set(std::move(selection)); }
    bool isGlobalSelected() const;
    bool isAppSelected(const AppInfo &app) const;

    // --- Global modifier keys
    RequiredModifierKeys globalRequiredModifierKeys() const;
    void setGlobalRequiredModifierKeys(RequiredModifierKeys keys);

    // --- Menus
    QList<SidebarMenuItem> addMenuItems();
    // While the add menu is open, the running applications it offers are followed and `runningAppsChanged` tells of
    // each change; while it is closed, nothing is followed and the list is read when the menu opens.
    void setAddMenuShown(bool shown);
    QString addApplicationHelpText() const;
    QList<SidebarMenuItem> globalContextMenu();
    QList<SidebarMenuItem> applicationContextMenu(const AppInfo &app);
    // The modifier-key menu over any keys: a submenu whose items choose one of the five options.
    SidebarMenuItem modifierMenu(RequiredModifierKeys current, std::function<void(RequiredModifierKeys)> choose) const;
    static QList<RequiredModifierKeys> modifierOptions();

    // --- Adding
    void chooseApplication();
    void registerApplication(const AppInfo &app);

    // --- Application commands
    // The keys the application's modifier menu shows: the stored entry's, else the row's copy.
    RequiredModifierKeys currentModifierKeys(const AppInfo &app) const;
    void setModifierKeys(const AppInfo &app, RequiredModifierKeys keys);
    void toggleEnabled(const AppInfo &app);

    // --- Deleting
    const std::optional<AppInfo> &deleteConfirmation() const { return m_deleteConfirmation; }
    void requestDelete(const AppInfo &app);
    QString deleteConfirmationTitle() const;
    void confirmDelete();
    void dismissDeleteConfirmation();

    // --- Resetting the global scope
    bool showingGlobalResetConfirmation() const { return m_showingGlobalResetConfirmation; }
    void requestGlobalReset();
    void resetGlobalDefaults();
    void dismissGlobalResetConfirmation();

    // --- Import and export
    bool showingImportGlobal() const { return m_showingImportGlobal; }
    bool showingImportForApp() const { return m_showingImportForApp; }
    const std::optional<AppInfo> &pendingImportTargetApp() const { return m_pendingImportTargetApp; }
    void startGlobalImport();
    void startImportForApp(const AppInfo &app);
    // Hands the chosen file to the import, aimed at the pending application (none: the file's own scopes).
    void onImport(const QUrl &url);
    void importGestures(const QUrl &url, const std::optional<AppInfo> &targetApp);
    void exportGlobalGestures();
    void exportApplication(const AppInfo &app);
    void exportApplicationGestures(const QString &name, const QString &bundleIdentifier, const AppInfo &app);
    void showExportError(const QString &errorDescription);
    // Export file names: "Sorvel-Global.sorvel" and "Sorvel-<name>.sorvel" with "/" and ":" made "-".
    static QString globalExportFileName();
    static QString applicationExportFileName(const QString &name);
    static QString exportFileNamePart(const QString &displayName);

    // The import preview, the applying flag and the alert: the state the shared confirmation sheet works on.
    ImportConfirmationState &importState() { return m_importState; }
    const std::optional<GestureImportPreview> &importPreview() const { return m_importState.importPreview(); }
    void setImportPreview(std::optional<GestureImportPreview> preview) {
        m_importState.setImportPreview(std::move(preview));
    }
    // The sheet was dismissed: the preview is dropped.
    void dismissImportSheet() { setImportPreview(std::nullopt); }
    bool isApplyingImport() const { return m_importState.isApplyingImport(); }
    void setApplyingImport(bool applying) { m_importState.setApplyingImport(applying); }

    const std::optional<ImportExportAlertMessage> &importExportAlert() const {
        return m_importState.importExportAlert();
    }
    void setImportExportAlert(std::optional<ImportExportAlertMessage> alert) {
        m_importState.setImportExportAlert(std::move(alert));
    }

    // --- Footer
    void openSettings();

    SidebarServices &services() const { return m_services; }
    QString text(const QString &key, const QString &table = QStringLiteral("Shared")) const;

Q_SIGNALS:
    void appsChanged();
    void runningAppsChanged();
    void selectionChanged();
    void globalModifierKeysChanged();
    void deleteConfirmationChanged();
    void globalResetConfirmationChanged();
    void importPresentationChanged();
    void importPreviewChanged();
    void applyingImportChanged();
    void importExportAlertChanged();

private:
    std::optional<AppInfo> storedApp(const QString &bundleIdentifier) const;
    GesturesImportExportServicing &importExportService() const;
    ApplicationSelectionProviding &applicationSelector() const;
    void presentImporter(bool forApp);

    SidebarServices &m_services;
    SidebarSelectionBinding m_selection;
    DefaultMissingAppSelectionProvider m_missingSelector;
    std::optional<AppInfo> m_deleteConfirmation;
    bool m_showingImportForApp = false;
    bool m_showingImportGlobal = false;
    ImportConfirmationState m_importState;
    std::optional<AppInfo> m_pendingImportTargetApp;
    bool m_showingGlobalResetConfirmation = false;
    std::vector<foundation::ObservationToken> m_observations;
    foundation::ObservationToken m_runningAppsShown;
};

} // namespace sorvel::features

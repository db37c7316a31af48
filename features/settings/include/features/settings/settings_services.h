#pragma once

#include "features/services/environment_values.h"
#include "features/services/import_export_alert_message.h"
#include "features/services/open_panel_provider.h"
#include "features/services/registered_apps_store_box.h"
#include "features/services/system_permissions_store_box.h"
#include "features/settings/login_item_service.h"
#include "features/settings/settings_navigator.h"

#include "foundation/notification_center.h"
#include "foundation/scheduler.h"
#include "pellum/gesture_recognizer_controlling.h"
#include "runtime/application_opening.h"
#include "runtime/application_presentation.h"
#include "sorvel/core/gesture_import_preview.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace sorvel::features {

// Puts a line of plain text on the clipboard.
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual void setText(const QString &text) = 0;
};

// Shows the import confirmation for a preview over `parent` and calls `finished` once it closes, with the alert the
// import left (its success or failure message), or none when the user cancelled.
class ImportConfirmationPresenting {
public:
    using Finished = std::function<void(const std::optional<ImportExportAlertMessage> &)>;
    virtual ~ImportConfirmationPresenting() = default;
    virtual void present(QWidget *parent, const GestureImportPreview &preview, Finished finished) = 0;
};

// Everything the settings window uses, handed in by the shell; every reference must outlive the window.
struct SettingsServices {
    UserDefaults &defaults;
    const StringLookup &strings;
    foundation::NotificationCenter &notifications;
    foundation::Scheduler &scheduler;
    // The recogniser's observable box; the window follows its stateChanged() when it is a QObject.
    pellum::GestureRecognizerControlling &gestureRecognizer;
    QObject *gestureRecognizerNotifier;
    RegisteredAppsStoreBox &registeredAppsStore;
    SystemPermissionsStoreBox &permissionsStore;
    SettingsNavigator &settingsNavigator;
    runtime::ApplicationPresenting &presentation;
    LoginItemService &loginItems;
    runtime::ApplicationOpening &opener;
    OpenPanelProvider &openPanel;
    SavePanelProvider &savePanel;
    const EnvironmentValues &environment;
    TextClipboard &clipboard;
    // Shows the import confirmation sheet (the gesture list's); without one a prepared preview is dropped unapplied.
    ImportConfirmationPresenting *importConfirmation = nullptr;
    // Checks for updates now; empty when no update feed is configured.
    std::function<void()> checkForUpdates;
    // Makes the recorder of the global shortcut that toggles recognition; empty: the page shows its label only.
    std::function<QWidget *()> makeShortcutRecorder;
    // The version and build shown in the about panel and copied for support requests.
    QString version;
    QString build;
    LogChannel storageLog;
    // Whether the desktop shows the program's tray icon; without one no text may send the user looking for it.
    std::function<bool()> isTrayAvailable = [] { return true; };
    // The addresses the build names for support requests and for the program's home page; empty when it names none.
    QUrl supportURL = {};
    QUrl websiteURL = {};
};

} // namespace sorvel::features

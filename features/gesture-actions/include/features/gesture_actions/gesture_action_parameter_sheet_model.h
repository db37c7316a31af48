#pragma once

#include "features/gesture_actions/gesture_pending_action.h"

#include "ordane/shortcuts_listing.h"
#include "runtime/application_querying.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "sorvel/core/running_apps_store_protocol.h"
#include "sorvel/core/string_lookup.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvel::features {

// What the parameter sheet reads; every reference must outlive the sheet.
struct GestureActionParameterSheetServices {
    // Running applications offered in the application menu; observed only while the menu is open.
    RunningAppsStoreProtocol &runningAppsStore;
    // First source of application names.
    const RegisteredAppsStoreProtocol &registeredAppsStore;
    ordane::ShortcutsListing &shortcutsListing;
    // Names of running and installed applications, and whether an application id names an installed entry.
    const runtime::ApplicationQuerying &applicationQuery;
    const StringLookup &strings;
    LogChannel log = SorvelLogger::overlay();
};

// The sheet's calls to its host. The sheet never closes itself: the host closes it by ending the pending action.
struct GestureActionParameterSheetCallbacks {
    std::function<void()> onCancel = [] {};
    // Receives the resolved value; called only while the value can be confirmed.
    std::function<void(const QString &)> onConfirm = [](const QString &) {};
    // The host lets the user choose an application and writes its id into the value (`setValue`).
    std::function<void()> onPickApplication = [] {};
    // The host lets the user choose a folder and writes its path into the value.
    std::function<void()> onPickFolder = [] {};
};

// The logic of the sheet in which the user gives an action's text parameter: the prompt and texts of the kind,
// the validation of the trimmed value, the value handed to the host, and the listing of the user's Shortcuts.
// Derived values are computed on each read (a folder is looked at on the file system each time). GUI thread only.
class GestureActionParameterSheetModel : public QObject {
    Q_OBJECT

public:
    GestureActionParameterSheetModel(GestureActionParameterSheetServices services, GesturePendingAction action,
                                     QString value, GestureActionParameterSheetCallbacks callbacks,
                                     QObject *parent = nullptr);
    ~GestureActionParameterSheetModel() override;

    const GesturePendingAction &action() const { return m_action; }
    // A new pending action with another kind runs the appearance task again.
    void setAction(const GesturePendingAction &action);

    // The parameter text; the host owns it and writes it back here when it changes it (two-way binding).
    const QString &value() const { return m_value; }
    // Emits `valueChanged` and clears the recorder's message when the text differs.
    void setValue(const QString &value);
    QString trimmedValue() const;

    // Runs when the sheet is shown: lists the Shortcuts for a Shortcut action.
    void appeared();

    QString promptText() const;
    QString confirmButtonTitle() const;
    QString cancelButtonTitle() const;
    QString applicationDisplayValue() const;
    QString folderDisplayValue() const;
    // The trimmed value; for a Shortcut the listed spelling of the name when it is listed.
    QString resolvedValue() const;
    // What is wrong with the value, or else why the host refused it last.
    std::optional<QString> validationMessage() const;
    bool canConfirm() const;
    // The host did not take the confirmed value (it would not fit where it is kept): `message` is shown until the
    // value changes, and confirming again stays possible.
    void refuseConfirmation(const QString &message);

    // Shortcuts listing.
    void loadShortcuts();
    const QStringList &availableShortcuts() const { return m_availableShortcuts; }
    bool isLoadingShortcuts() const { return m_isLoadingShortcuts; }
    bool shortcutsFetchFailed() const { return m_shortcutsFetchFailed; }

    // Keyboard shortcut recorder.
    const std::optional<QString> &shortcutValidationMessage() const { return m_shortcutValidationMessage; }
    void recorderRefusedKeyPress();
    void clearShortcut();

    // Application menu: the running applications in the store's order; choosing one takes its id.
    QList<AppInfo> runningApplications() const;
    void chooseApplication(const QString &bundleIdentifier) { setValue(bundleIdentifier); }
    // While the menu is open, the running applications are followed and `runningApplicationsChanged` tells of each
    // change; while it is closed, nothing is followed and the list is read when the menu opens.
    void setApplicationMenuShown(bool shown);

    // Buttons.
    void cancel();
    // Calls `onConfirm` with the resolved value when it can be confirmed; answers whether it did.
    bool confirm();
    void pickApplication();
    void pickFolder();

    // The name shown for an application id: the registered name, else the running copy's name, else the
    // installed entry's name, else the id itself. Never fails.
    static QString applicationDisplayName(const QString &bundleIdentifier,
                                          const RegisteredAppsStoreProtocol &registeredAppsStore,
                                          const runtime::ApplicationQuerying &applicationQuery);

    const StringLookup &strings() const { return m_services.strings; }

Q_SIGNALS:
    void valueChanged(const QString &value);
    // Anything shown changed (value, listing state, recorder message, kind).
    void changed();
    void runningApplicationsChanged();

private:
    std::optional<QString> valueValidationMessage() const;

    GestureActionParameterSheetServices m_services;
    GesturePendingAction m_action;
    QString m_value;
    GestureActionParameterSheetCallbacks m_callbacks;
    QStringList m_availableShortcuts;
    bool m_isLoadingShortcuts = false;
    bool m_shortcutsFetchFailed = false;
    std::optional<QString> m_shortcutValidationMessage;
    std::optional<QString> m_refusal;
    foundation::ObservationToken m_applicationMenuShown;
    // Cleared when the model goes, so that a late listing reply is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sorvel::features

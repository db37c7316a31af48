/*
 * Holds the main window's state (selection, selected gesture, pending import and alert) and turns
 * notifications into changes of it. Each setter stores first and signals afterwards, so a listener
 * that reads back sees the new value. A file import runs from the open panel through the service's
 * asynchronous load to either a preview or an alert. Dependencies are optional here: without one,
 * the action that needs it does nothing or falls back.
 */
#include "shell/content_view_model.h"

#include "shell/shell_environment.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/notification_names.h"

namespace sorvel::shell {

namespace {
// Tables may write the argument's place as "%@" or as "%1".
QString formatWithOneString(QString format, const QString &argument) {
    // The first matching placeholder style wins. A format with neither gets the argument appended:
    // "Import failed" and "bad file" become "Import failed: bad file".
    if (format.contains(QStringLiteral("%@"))) {
        return format.replace(QStringLiteral("%@"), argument);
    }
    if (format.contains(QStringLiteral("%1"))) {
        return format.arg(argument);
    }
    return format + QStringLiteral(": ") + argument;
}
} // namespace

ContentViewModel::ContentViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    observeNotifications();
}

ContentViewModel::~ContentViewModel() = default;

// The handlers capture this object, and the observations are stored in it alongside the state they
// change. Without a notification center the model still works through its setters.
void ContentViewModel::observeNotifications() {
    auto *center = m_dependencies.notificationCenter;
    if (!center) {
        return;
    }
    m_observations.push_back(center->observe(NotificationNames::importGestures,
                                             [this](const foundation::Notification &) { importGesturesFromFile(); }));
    m_observations.push_back(
        center->observe(NotificationNames::startGesturePractice, [this](const foundation::Notification &) {
            // Practice needs some selection to work in; one the user already made is left as it
            // is.
            if (!m_selection) {
                setSelection(SidebarSelection::global());
            }
        }));
    m_observations.push_back(center->observe(NotificationNames::openSettingsWindow, [this](const auto &) {
        openAuxiliaryWindow(AppConfiguration::Windows::settingsIdentifier);
    }));
    m_observations.push_back(center->observe(ShellNotificationNames::openPermissionsWindow, [this](const auto &) {
        openAuxiliaryWindow(AppConfiguration::Windows::permissionsIdentifier);
    }));
    m_observations.push_back(
        center->observe(NotificationNames::revealGesture, [this](const foundation::Notification &notification) {
            // A notification whose payload is not a GestureInfo is ignored rather than converted
            // to an empty gesture.
            if (notification.object.canConvert<GestureInfo>()) {
                revealGesture(notification.object.value<GestureInfo>());
            }
        }));
}

// A real change also drops the selected gesture, which belonged to the old selection. Setting an
// equal selection returns early and keeps it. Callers that want both must set the selection first,
// as revealGesture does.
void ContentViewModel::setSelection(std::optional<SidebarSelection> selection) {
    if (selection == m_selection) {
        return;
    }
    m_selection = std::move(selection);
    Q_EMIT selectionChanged();
    setSelectedGestureID(std::nullopt);
}

void ContentViewModel::setSelectedGestureID(std::optional<QUuid> id) {
    if (id == m_selectedGestureID) {
        return;
    }
    m_selectedGestureID = id;
    Q_EMIT selectedGestureChanged();
}

// Previews are not compared, so replacing one with another signals even if they are equal. Only
// going from none to none is silent, which ends the loop when a closing sheet clears the preview
// again.
void ContentViewModel::setImportPreview(std::optional<GestureImportPreview> preview) {
    const bool wasPresent = m_importPreview.has_value();
    m_importPreview = std::move(preview);
    if (wasPresent || m_importPreview) {
        Q_EMIT importPreviewChanged();
    }
}

// Only false has an effect: the sheet's presence follows from the preview, so dismissing it means
// dropping the preview, and true has nothing to add.
void ContentViewModel::setImportSheetPresented(bool presented) {
    if (!presented) {
        setImportPreview(std::nullopt);
    }
}

void ContentViewModel::setApplyingImport(bool applying) {
    if (applying != m_isApplyingImport) {
        m_isApplyingImport = applying;
        Q_EMIT applyingImportChanged();
    }
}

// Equal alerts are swallowed, so listeners run once per real change, including the change to none
// when the box is dismissed.
void ContentViewModel::setImportExportAlert(std::optional<features::ImportExportAlertMessage> alert) {
    if (alert == m_alert) {
        return;
    }
    m_alert = std::move(alert);
    Q_EMIT importExportAlertChanged();
}

void ContentViewModel::openAuxiliaryWindow(const QString &identifier) {
    if (m_dependencies.openAuxiliaryWindow) {
        m_dependencies.openAuxiliaryWindow(identifier);
    }
}

// Selects the app the gesture is scoped to, registering it if needed, and then the gesture. A
// gesture without a bundle identifier, or one whose app can be neither found nor added, is
// revealed under the global selection.
void ContentViewModel::revealGesture(const GestureInfo &gesture) {
    SidebarSelection selection = SidebarSelection::global();
    if (const auto &bundle = gesture.scope.bundleIdentifier()) {
        if (auto app = findOrRegisterApp(*bundle)) {
            selection = SidebarSelection::app(std::move(*app));
        }
    }
    // The selection clears the selected gesture when it changes, so the gesture is set after it.
    setSelection(selection);
    setSelectedGestureID(gesture.id);
}

// Exact, case-sensitive match on the identifier; the result is a copy, so changing it does not
// touch the store.
std::optional<AppInfo> ContentViewModel::registeredApp(const QString &bundleIdentifier) const {
    if (!m_dependencies.registeredAppsStore) {
        return std::nullopt;
    }
    for (const auto &app : m_dependencies.registeredAppsStore->apps()) {
        if (app.bundleIdentifier == bundleIdentifier) {
            return app;
        }
    }
    return std::nullopt;
}

std::optional<AppInfo> ContentViewModel::findOrRegisterApp(const QString &bundleIdentifier) {
    if (auto found = registeredApp(bundleIdentifier)) {
        return found;
    }
    if (!m_dependencies.registeredAppsStore) {
        return std::nullopt;
    }
    // A newly registered app starts enabled and with no required modifier keys. Without a display
    // name lookup the identifier doubles as the name.
    AppInfo app;
    app.bundleIdentifier = bundleIdentifier;
    app.displayName = m_dependencies.displayName ? m_dependencies.displayName(bundleIdentifier) : bundleIdentifier;
    app.isEnabled = true;
    app.requiredModifierKeys = RequiredModifierKeys::none();
    if (m_dependencies.registeredAppsStore->add(app)) {
        return app;
    }
    // The store did not take the app, so look once more in case it holds that identifier by now;
    // otherwise the result is empty.
    return registeredApp(bundleIdentifier);
}

QString ContentViewModel::text(const QString &key, const QString &table) const {
    return m_dependencies.strings ? m_dependencies.strings->string(key, table) : key;
}

void ContentViewModel::importGesturesFromFile() {
    if (!m_dependencies.openPanel) {
        return;
    }
    // The callbacks can run after this model is gone. The weak pointer expires with it, and they
    // test that before touching any member.
    std::weak_ptr<bool> alive = m_alive;
    m_dependencies.openPanel->present(
        {features::ContentType::gestureImportFiles()},
        text(QStringLiteral("settings.data.import.button"), QStringLiteral("Settings")), std::nullopt, std::nullopt,
        std::nullopt, false, true, [this, alive](const std::optional<QUrl> &url) {
            // The order matters: reading m_dependencies goes through this object, so the expiry
            // test has to come first. An empty url means no file was chosen.
            if (alive.expired() || !url || !m_dependencies.importExportService) {
                return;
            }
            auto service = m_dependencies.importExportService;
            const QUrl source = *url;
            service->loadExports(source, [this, alive, service, source](AsyncResult<QList<GestureExport>> result) {
                // Tested again because the model may have been destroyed while the file was
                // loading.
                if (alive.expired()) {
                    return;
                }
                if (!result.isSuccess()) {
                    setImportExportAlert(features::ImportExportAlertMessage(
                        text(QStringLiteral("import.error.title"), QStringLiteral("Localizable")),
                        formatWithOneString(
                            text(QStringLiteral("settings.data.import.error.format"), QStringLiteral("Settings")),
                            result.errorDescription()),
                        true));
                    return;
                }
                auto preview = service->preparePreview(result.value(), source);
                // A file that loads but yields nothing to import leaves the state untouched, so
                // neither a sheet nor an alert appears.
                if (preview.containsContent()) {
                    setImportPreview(std::move(preview));
                }
            });
        });
}

} // namespace sorvel::shell

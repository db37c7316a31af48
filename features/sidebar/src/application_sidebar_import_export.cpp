#include "features/sidebar/application_sidebar_view_model.h"

#include "features/services/localizer.h"
#include "foundation/outside_text.h"

#include "sorvel/core/app_configuration.h"

#include <QLocale>

namespace sorvel::features {

namespace {
ContentType exportFileType() {
    return ContentType::fromExtension(AppConfiguration::Import::sorvelFileExtension);
}
} // namespace

GesturesImportExportServicing &ApplicationSidebarViewModel::importExportService() const {
    return m_services.environment.importExportService();
}

QString ApplicationSidebarViewModel::globalExportFileName() {
    return QStringLiteral("Sorvel-Global.") + AppConfiguration::Import::sorvelFileExtension;
}

QString ApplicationSidebarViewModel::applicationExportFileName(const QString &name) {
    return QStringLiteral("Sorvel-") + name + u'.' + AppConfiguration::Import::sorvelFileExtension;
}

QString ApplicationSidebarViewModel::exportFileNamePart(const QString &displayName) {
    // A name from a desktop entry or an import may hold line breaks, which break listings and shell scripts, or a
    // right-to-left override, which makes "Sorvel-Name.sorvel" read as another extension in the save dialog.
    QString name = foundation::cleanedOutsideText(displayName);
    name.replace(u'/', u'-').replace(u':', u'-');
    return name.trimmed();
}

void ApplicationSidebarViewModel::startGlobalImport() {
    // Cleared before the importer opens, so an earlier per-application import cannot redirect this one.
    m_pendingImportTargetApp.reset();
    presentImporter(false);
}

void ApplicationSidebarViewModel::startImportForApp(const AppInfo &app) {
    m_pendingImportTargetApp = app;
    presentImporter(true);
}

void ApplicationSidebarViewModel::presentImporter(bool forApp) {
    (forApp ? m_showingImportForApp : m_showingImportGlobal) = true;
    Q_EMIT importPresentationChanged();
    QPointer<ApplicationSidebarViewModel> guard(this);
    OpenPanelProvider::Configuration configuration;
    configuration.allowedContentTypes = {ContentType::gestureImportFiles()};
    configuration.title = text(QStringLiteral("shared.sidebar.toolbar.import"));
    configuration.canChooseDirectories = false;
    configuration.canChooseFiles = true;
    // The file dialogs do not block the window, so a second import can be started while this one's dialog is still
    // open; each dialog's file goes to the target it was opened for, not to whichever was asked for last.
    m_services.openPanel.present(configuration,
                                 [guard, forApp, target = m_pendingImportTargetApp](const std::optional<QUrl> &url) {
                                     if (!guard) {
                                         return;
                                     }
                                     (forApp ? guard->m_showingImportForApp : guard->m_showingImportGlobal) = false;
                                     Q_EMIT guard->importPresentationChanged();
                                     if (url) {
                                         guard->m_pendingImportTargetApp = target;
                                         guard->onImport(*url);
                                     }
                                 });
}

void ApplicationSidebarViewModel::onImport(const QUrl &url) {
    const auto target = std::exchange(m_pendingImportTargetApp, std::nullopt);
    importGestures(url, target);
}

void ApplicationSidebarViewModel::importGestures(const QUrl &url, const std::optional<AppInfo> &targetApp) {
    QPointer<ApplicationSidebarViewModel> guard(this);
    importExportService().loadExports(url, [guard, url, targetApp](const AsyncResult<QList<GestureExport>> &result) {
        if (!guard) {
            return;
        }
        if (!result.isSuccess()) {
            guard->setImportExportAlert(
                ImportExportAlertMessage::importError(guard->m_services.strings, result.errorDescription()));
            return;
        }
        auto exports = result.value();
        if (targetApp) {
            // Every gesture goes to the target application, so the duplicates to skip are the target's, not those of
            // the scopes the file names; the file's application settings are not applied to the target.
            for (auto &exported : exports) {
                exported.appInfo = *targetApp;
                exported.globalRequiredModifierKeys.reset();
            }
        }
        auto preview = guard->importExportService().preparePreview(exports, url);
        if (!preview.containsContent()) {
            return;
        }
        if (targetApp) {
            preview = preview.scoped(*targetApp);
        }
        guard->setImportPreview(std::move(preview));
    });
}

void ApplicationSidebarViewModel::exportGlobalGestures() {
    QPointer<ApplicationSidebarViewModel> guard(this);
    m_services.savePanel.present(
        globalExportFileName(), text(QStringLiteral("gestures.list.export.menu.item"), QStringLiteral("Gestures")),
        {exportFileType()}, std::nullopt, [guard](const std::optional<QUrl> &url) {
            if (!guard || !url) {
                return;
            }
            const auto gestures = guard->m_services.gesturesStore.base().gestures(GestureScope::global());
            guard->importExportService().exportGestures(gestures, std::nullopt, true, *url,
                                                        [guard](const AsyncResult<void> &result) {
                                                            if (guard && !result.isSuccess()) {
                                                                guard->showExportError(result.errorDescription());
                                                            }
                                                        });
        });
}

void ApplicationSidebarViewModel::exportApplication(const AppInfo &app) {
    exportApplicationGestures(exportFileNamePart(app.displayName), app.bundleIdentifier, app);
}

void ApplicationSidebarViewModel::exportApplicationGestures(const QString &name, const QString &bundleIdentifier,
                                                            const AppInfo &app) {
    QPointer<ApplicationSidebarViewModel> guard(this);
    m_services.savePanel.present(
        applicationExportFileName(name),
        text(QStringLiteral("gestures.list.export.menu.item"), QStringLiteral("Gestures")), {exportFileType()},
        std::nullopt, [guard, bundleIdentifier, app](const std::optional<QUrl> &url) {
            if (!guard || !url) {
                return;
            }
            // Only the application's own gestures: the global ones travel in their own export.
            const auto gestures = guard->m_services.gesturesStore.base().gestures(GestureScope::app(bundleIdentifier));
            guard->importExportService().exportGestures(gestures, app, false, *url,
                                                        [guard](const AsyncResult<void> &result) {
                                                            if (guard && !result.isSuccess()) {
                                                                guard->showExportError(result.errorDescription());
                                                            }
                                                        });
        });
}

void ApplicationSidebarViewModel::showExportError(const QString &errorDescription) {
    const QString message =
        fillPlaceholders(text(QStringLiteral("settings.data.export.error.format"), QStringLiteral("Settings")),
                         QLocale(), {errorDescription});
    setImportExportAlert(ImportExportAlertMessage::exportError(m_services.strings, message));
}

} // namespace sorvel::features

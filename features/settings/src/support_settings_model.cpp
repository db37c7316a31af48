/*
 * Backs the support page: resetting the onboarding, importing and exporting gestures, copying
 * version details and opening links. Import and export run in steps, from a file panel to the
 * service and then to a preview or an alert, each step continuing in a callback. This object may
 * be destroyed between those steps, because the window drops it when another page is shown. The
 * callbacks therefore hold a weak reference to m_alive and check it before touching any member.
 * Results are kept in members and announced by signals.
 */
#include "features/settings/support_settings_model.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"

#include <QSysInfo>

namespace sorvel::features {

namespace {

// Replaces every %1 in the translated text. With "Failed: %1" and "disk full" the result is
// "Failed: disk full".
QString formatted(const StringLookup &strings, const QString &key, const QString &table, const QString &argument) {
    return strings.string(key, table).replace(QStringLiteral("%1"), argument);
}

// A build-time address, opened only when it is complete and of a kind meant for the user to follow.
std::optional<QUrl> usableLink(const QUrl &url, const QStringList &schemes) {
    // QUrl reports the scheme in lower case, so the allowed schemes must be given in lower case
    // too.
    if (!url.isValid() || !schemes.contains(url.scheme())) {
        return std::nullopt;
    }
    const bool isMail = url.scheme() == u"mailto";
    // A mail link carries its recipient in the path and has no host, while a web link needs a
    // host. A bare "mailto:" and a web address without a host are both turned down.
    if (isMail ? url.path().isEmpty() : url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

SupportSettingsModel::SupportSettingsModel(SettingsServices &services, QObject *parent)
    : QObject(parent), m_services(services) {}

// Tells callbacks still waiting in a panel or the service that this object is gone.
SupportSettingsModel::~SupportSettingsModel() {
    *m_alive = false;
}

// Both flags are stored before the notification goes out, so a listener that reads them in
// response finds the new values.
void SupportSettingsModel::resetOnboarding() {
    m_services.defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, false);
    m_services.defaults.set(DefaultsKeys::Onboarding::onboardingCardDismissed, false);
    m_services.notifications.post(NotificationNames::refreshOnboardingStatus);
}

// Imports nothing by itself: a successful load ends in a preview held here.
void SupportSettingsModel::importGesturesFromFile() {
    const std::weak_ptr<bool> alive = m_alive;
    const auto message =
        m_services.strings.string(QStringLiteral("settings.data.import.button"), QStringLiteral("Settings"));
    m_services.openPanel.present(
        {ContentType::gestureImportFiles()}, message, std::nullopt, std::nullopt, std::nullopt, false, true,
        [this, alive](const std::optional<QUrl> &url) {
            // The life check comes first, as m_services is reached through this object. A missing
            // url means that no file was chosen, which ends the import without an alert.
            if (alive.expired() || !*alive.lock() || !url) {
                return;
            }
            auto &service = m_services.environment.importExportService();
            // The url is captured by value because the panel's reference may no longer be valid
            // when loading finishes. The life check is repeated inside, since the page can close
            // while the file loads.
            service.loadExports(*url, [this, alive, url](AsyncResult<QList<GestureExport>> result) {
                if (alive.expired() || !*alive.lock()) {
                    return;
                }
                if (!result.isSuccess()) {
                    setImportExportAlert(ImportExportAlertMessage::importError(
                        m_services.strings,
                        formatted(m_services.strings, QStringLiteral("settings.data.import.error.format"),
                                  QStringLiteral("Settings"), result.errorDescription())));
                    return;
                }
                auto preview = m_services.environment.importExportService().preparePreview(result.value(), *url);
                // A preview without content is dropped, leaving any earlier preview unchanged.
                if (preview.containsContent()) {
                    setImportPreview(std::move(preview));
                }
            });
        });
}

// Follows the same pattern as the import, but success is silent and only a failure sets an alert.
void SupportSettingsModel::exportGesturesToFile() {
    const std::weak_ptr<bool> alive = m_alive;
    const auto extension = AppConfiguration::Import::sorvelFileExtension;
    m_services.savePanel.present(
        QStringLiteral("Sorvel-All.") + extension,
        m_services.strings.string(QStringLiteral("gestures.list.export.menu.item"), QStringLiteral("Gestures")),
        {ContentType::fromExtension(extension)}, std::nullopt, [this, alive](const std::optional<QUrl> &url) {
            if (alive.expired() || !*alive.lock() || !url) {
                return;
            }
            m_services.environment.importExportService().exportAllGestures(
                *url, [this, alive](AsyncResult<void> result) {
                    if (alive.expired() || !*alive.lock() || result.isSuccess()) {
                        return;
                    }
                    setImportExportAlert(ImportExportAlertMessage::exportError(
                        m_services.strings,
                        formatted(m_services.strings, QStringLiteral("settings.data.export.error.format"),
                                  QStringLiteral("Settings"), result.errorDescription())));
                });
        });
}

QString SupportSettingsModel::version() const {
    return m_services.version.isEmpty() ? QStringLiteral("unknown") : m_services.version;
}

QString SupportSettingsModel::build() const {
    return m_services.build.isEmpty() ? QStringLiteral("unknown") : m_services.build;
}

// With version and build both empty, the line starts "Sorvel unknown (unknown), " followed by the
// system's name and kernel version.
QString SupportSettingsModel::versionLine() const {
    const auto version = this->version();
    const auto build = this->build();
    return QStringLiteral("Sorvel ") + version + QStringLiteral(" (") + build + QStringLiteral("), ") +
           QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
}

// The confirmation is stored before the signal, so a listener reads the new text. After
// copyStatusDuration it is cleared and the same signal is sent again, so listeners must handle an
// empty status.
void SupportSettingsModel::copyVersionInfo() {
    m_services.clipboard.setText(versionLine());
    m_copyStatus =
        m_services.strings.string(QStringLiteral("settings.support.copy.version.toast"), QStringLiteral("Support"));
    Q_EMIT copyStatusChanged();
    // A new copy restarts the time the confirmation stays.
    m_clearStatusTask = m_services.scheduler.schedule(copyStatusDuration, [this] {
        m_copyStatus.reset();
        Q_EMIT copyStatusChanged();
    });
}

// Mail links are accepted here but not for the website. An empty result means there is no link to
// follow, and openSupport() then does nothing.
std::optional<QUrl> SupportSettingsModel::supportURL() const {
    return usableLink(m_services.supportURL, {QStringLiteral("https"), QStringLiteral("mailto")});
}

std::optional<QUrl> SupportSettingsModel::websiteURL() const {
    return usableLink(m_services.websiteURL, {QStringLiteral("https")});
}

void SupportSettingsModel::openSupport() {
    if (const auto url = supportURL()) {
        m_services.opener.openURL(*url);
    }
}

void SupportSettingsModel::openWebsite() {
    if (const auto url = websiteURL()) {
        m_services.opener.openURL(*url);
    }
}

// Passing nullopt clears the preview. The signal is sent for clearing as well as for setting,
// after the member has changed.
void SupportSettingsModel::setImportPreview(std::optional<GestureImportPreview> preview) {
    m_importPreview = std::move(preview);
    Q_EMIT importPreviewChanged();
}

void SupportSettingsModel::setImportExportAlert(std::optional<ImportExportAlertMessage> alert) {
    m_alert = std::move(alert);
    Q_EMIT importExportAlertChanged();
}

} // namespace sorvel::features

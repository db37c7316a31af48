/*
 * Joins what the general page shows from several places: the login item service, the user
 * defaults, and the root model's snapshot of the recognizer. Most setters act and then emit
 * changed() themselves. Recognition takes another way: it refreshes the root's snapshot, and the
 * root's snapshotChanged is passed on as changed().
 */
#include "features/settings/general_settings_model.h"

#include "sorvel/core/defaults_keys.h"

namespace sorvel::features {

GeneralSettingsModel::GeneralSettingsModel(SettingsServices &services, SettingsRootViewModel &root, QObject *parent)
    : QObject(parent), m_services(services), m_root(root),
      m_launchAtLoginEnabled(services.loginItems.status() == LoginItemStatus::enabled) {
    connect(&m_root, &SettingsRootViewModel::snapshotChanged, this, &GeneralSettingsModel::changed);
}

void GeneralSettingsModel::setLaunchAtLoginEnabled(bool enabled) {
    try {
        // The namespace is needed: the member function of the same name would hide the free one.
        features::setLaunchAtLoginEnabled(m_services.loginItems, enabled);
    } catch (const std::exception &) {
        m_services.storageLog.warning(QStringLiteral("Failed to update launch-at-login preference"));
    }
    // Read back after success and failure alike, so the switch shows the system's real state and
    // not the wish. A status other than enabled counts as off.
    m_launchAtLoginEnabled = m_services.loginItems.status() == LoginItemStatus::enabled;
    Q_EMIT changed();
}

bool GeneralSettingsModel::showDockIcon() const {
    return DefaultsSettingsPreferences(m_services.defaults).showDockIcon();
}

void GeneralSettingsModel::setShowDockIcon(bool show) {
    DefaultsSettingsPreferences(m_services.defaults).setShowDockIcon(show);
    // The stored choice is also applied to the running program at once.
    runtime::setDockIconVisible(m_services.presentation, show);
    Q_EMIT changed();
}

bool GeneralSettingsModel::recognitionEnabled() const {
    // The snapshot comes first; the recognizer is asked directly just while there is none.
    if (const auto &snapshot = m_root.snapshot()) {
        return snapshot->isGestureRecognitionEnabled;
    }
    return m_services.gestureRecognizer.isEnabled();
}

void GeneralSettingsModel::setRecognitionEnabled(bool enabled) {
    auto &recognizer = m_services.gestureRecognizer;
    // Already in that state (the snapshot was stale): start or stop nothing, but let the switch show the truth, or
    // it would stay on the old value however often it is flipped.
    if (recognizer.isEnabled() != enabled) {
        if (enabled) {
            recognizer.start();
        } else {
            recognizer.stop();
        }
    }
    m_root.refreshSnapshot(recognizer);
}

GeneralSettingsModel::CaptureState GeneralSettingsModel::captureState() const {
    // Both values come from one source, so they describe the same moment.
    if (const auto &snapshot = m_root.snapshot()) {
        return {snapshot->isCaptureUnavailable, snapshot->isGestureRecognitionEnabled};
    }
    return {m_services.gestureRecognizer.captureUnavailable(), m_services.gestureRecognizer.isEnabled()};
}

void GeneralSettingsModel::retryCapture() {
    m_services.gestureRecognizer.retryCaptureNow();
}

bool GeneralSettingsModel::automaticallyChecksForUpdates() const {
    return m_services.defaults.get(DefaultsKeys::Updates::automaticallyChecksForUpdates);
}

void GeneralSettingsModel::setAutomaticallyChecksForUpdates(bool checks) {
    m_services.defaults.set(DefaultsKeys::Updates::automaticallyChecksForUpdates, checks);
    Q_EMIT changed();
}

void GeneralSettingsModel::checkForUpdates() {
    // The callback may be empty, and calling an empty std::function would throw.
    if (m_services.checkForUpdates) {
        m_services.checkForUpdates();
    }
}

} // namespace sorvel::features

#include "sorvel/infrastructure/settings_save_watcher.h"

namespace sorvel {

namespace {

SaveScheduler::OutcomeHandler reportingTo(StorageStatus &status, const QString &place) {
    return [&status, place](const std::optional<QString> &failure) {
        if (failure) {
            status.reportSaveFailed(place, *failure);
        } else {
            status.reportSaved(place);
        }
    };
}

} // namespace

SettingsSaveWatcher::SettingsSaveWatcher(UserDefaults &defaults, foundation::Scheduler &scheduler,
                                         StorageStatus &status, foundation::Duration delay)
    : m_defaults(defaults), m_scheduler(scheduler), m_status(status), m_sync(scheduler, delay, [this] { sync(); }) {
    m_observation = m_defaults.observe([this](const QString &) { m_sync.trigger(); });
}

void SettingsSaveWatcher::watch(GesturesStore &gestures, RegisteredAppsStore &registeredApps) {
    gestures.setSaveOutcomeHandler(reportingTo(m_status, QStringLiteral("gestures")));
    registeredApps.setSaveOutcomeHandler(reportingTo(m_status, QStringLiteral("applications")));
    // The stores have loaded by now: what they could not read is told once, with where it was kept: in the settings
    // file, or in the copy of it kept at start-up, which holds it already.
    const QString keptIn = m_defaults.keptCopy().isEmpty() ? m_defaults.location() : m_defaults.keptCopy();
    const auto reportKeptAside = [this, keptIn](const QString &place, const std::optional<QString> &backupKey) {
        if (backupKey) {
            m_status.reportUnreadableDataKeptAside({place, *backupKey, keptIn});
        }
    };
    reportKeptAside(QStringLiteral("gestures"), gestures.unreadableDataBackupKey());
    reportKeptAside(QStringLiteral("applications"), registeredApps.unreadableDataBackupKey());
}

void SettingsSaveWatcher::sync() {
    m_retry.cancel();
    if (m_defaults.sync()) {
        m_retryDelay = SaveScheduler::firstRetryDelay;
        m_status.reportSaved(QStringLiteral("settings"));
        return;
    }
    m_status.reportSaveFailed(QStringLiteral("settings"), m_defaults.syncFailure());
    m_retry = m_scheduler.schedule(m_retryDelay, [this] { sync(); });
    m_retryDelay = std::min(m_retryDelay * 2, SaveScheduler::longestRetryDelay);
}

} // namespace sorvel

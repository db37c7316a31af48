#pragma once

#include "foundation/debouncer.h"
#include "foundation/observation.h"
#include "sorvel/core/storage_status.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"

namespace sorvel {

// Tells `status` whether what the user saved reached the disk. Every settings change (a preference, a shortcut) is
// written to the settings file shortly after it is made, and the outcome reported as "settings"; the stores report
// each of their saves as "gestures" and "applications". So a folder that became read-only or a full disk is seen
// where the user works as soon as a change cannot be saved, and the report goes once a later save went through. A
// settings file that could not be written is tried again, later after each failure, until it is.
// Everything involved must outlive the watcher. GUI thread only.
class SettingsSaveWatcher {
public:
    SettingsSaveWatcher(UserDefaults &defaults, foundation::Scheduler &scheduler, StorageStatus &status,
                        foundation::Duration delay);
    SettingsSaveWatcher(const SettingsSaveWatcher &) = delete;
    SettingsSaveWatcher &operator=(const SettingsSaveWatcher &) = delete;

    // Reports the stores' saves too, and what they kept aside because it could not be read when they loaded.
    void watch(GesturesStore &gestures, RegisteredAppsStore &registeredApps);
    // Writes a pending settings change now.
    void flush() { m_sync.flush(); }
    // Writes the settings now, changed or not, and reports the outcome as any other write: at start-up, when the
    // file that was read must be written anew (it was damaged).
    void saveNow() {
        m_sync.cancel();
        sync();
    }
    bool isRetryPending() const { return m_retry.isPending(); }

private:
    void sync();

    UserDefaults &m_defaults;
    foundation::Scheduler &m_scheduler;
    StorageStatus &m_status;
    foundation::Debouncer m_sync;
    foundation::ObservationToken m_observation;
    foundation::Duration m_retryDelay = SaveScheduler::firstRetryDelay;
    foundation::ScheduledTask m_retry;
};

} // namespace sorvel

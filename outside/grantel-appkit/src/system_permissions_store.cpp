/*
 * Fills the flags by sending reads to a provider or to the checker and passing the answers to one
 * setter. Refreshing and requesting share read() and differ in whether the checker is asked for
 * its status or sent a request. Answers may come during the call or later, so they pass a lifetime
 * check before they touch the store.
 */
#include "grantel/system_permissions_store.h"

namespace grantel {

namespace {

PermissionType typeOf(int flag) {
    switch (flag) {
    case 0:
        return PermissionType::accessibility();
    case 1:
        return PermissionType::automation();
    case 2:
        return PermissionType::screenRecording();
    case 3:
        return PermissionType::notifications();
    default:
        return PermissionType::inputMonitoring();
    }
}

} // namespace

SystemPermissionsStore::SystemPermissionsStore(std::shared_ptr<PermissionChecking> permissions,
                                               StatusProvider automationStatusProvider,
                                               StatusProvider notificationStatusProvider)
    : m_permissions(std::move(permissions)), m_automationStatusProvider(std::move(automationStatusProvider)),
      m_notificationStatusProvider(std::move(notificationStatusProvider)) {}

SystemPermissionsStore::~SystemPermissionsStore() {
    *m_alive = false;
}

// Observers run after the flag is written, so they see the new value. An unchanged answer is
// silent: a first false leaves the initial false alone and announces nothing.
void SystemPermissionsStore::set(int flag, bool granted) {
    if (m_flags[flag] == granted) {
        return;
    }
    m_flags[flag] = granted;
    m_observers.notify();
}

void SystemPermissionsStore::read(int flag, bool asking) {
    // The callback holds the marker weakly, so an answer arriving after the store is destroyed
    // finds it gone or false and is dropped without using `this`.
    std::weak_ptr<bool> alive = m_alive;
    const auto store = [this, alive, flag](bool granted) {
        if (const auto stillAlive = alive.lock(); stillAlive && *stillAlive) {
            set(flag, granted);
        }
    };
    if (flag == 1 && m_automationStatusProvider) {
        m_automationStatusProvider(store);
        return;
    }
    if (flag == 3 && m_notificationStatusProvider) {
        m_notificationStatusProvider(store);
        return;
    }
    const auto type = typeOf(flag);
    const auto answer = [store](const PermissionStatusResult &result) { store(isGranted(result)); };
    if (asking) {
        m_permissions->request(type, PermissionRequestOptions::prompting(), answer);
    } else {
        m_permissions->status(type, type.defaultRequestOptions(), answer);
    }
}

void SystemPermissionsStore::refreshAll() {
    // Flags are announced one by one, so a refresh that changes three of them calls the observers
    // three times, and an observer may see some flags still at their old values.
    for (int flag = 0; flag < 5; ++flag) {
        read(flag, false);
    }
}

void SystemPermissionsStore::requestInputMonitoringPermission() {
    read(4, true);
}
void SystemPermissionsStore::requestAccessibilityPermission() {
    read(0, true);
}
void SystemPermissionsStore::requestAutomationPermission() {
    read(1, true);
}
void SystemPermissionsStore::requestScreenRecordingPermission() {
    read(2, true);
}
void SystemPermissionsStore::requestNotificationPermission() {
    read(3, true);
}

// The observer is called without a test for emptiness, so it must hold a callable.
foundation::ObservationToken SystemPermissionsStore::observeChanges(std::function<void()> observer) {
    return m_observers.observe([observer = std::move(observer)] { observer(); });
}

} // namespace grantel

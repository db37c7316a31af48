/*
 * Keeps copies of five permission flags from a shared store and passes its change announcements on
 * to observers and as a Qt signal. The constructor reads the flags once and then attaches the
 * relay, which runs refresh() at each announcement. Requests and refreshAll() are only forwarded:
 * they set no flag here, and a new value reaches the copies through the store's announcement.
 */
#include "features/services/system_permissions_store_box.h"

#include "features/services/observable_store_change_relay.h"

namespace sorvel::features {

SystemPermissionsStoreBox::SystemPermissionsStoreBox(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store,
                                                     QObject *parent)
    : QObject(parent), m_base(std::move(store)) {
    // Fills the copies without notifying, unlike refresh(), so they are right before the first
    // announcement. A flag added here must be added there too, or its copy would stay at this
    // first value.
    m_baseAccessibilityGranted = m_base->accessibilityGranted();
    m_baseAutomationGranted = m_base->automationGranted();
    m_baseScreenRecordingGranted = m_base->screenRecordingGranted();
    m_baseNotificationsGranted = m_base->notificationsGranted();
    m_baseInputMonitoringGranted = m_base->inputMonitoringGranted();
    m_relay = observableStoreChangeRelay(
        [this](std::function<void()> observer) { return m_base->observeChanges(std::move(observer)); }, this,
        &SystemPermissionsStoreBox::refresh);
}

SystemPermissionsStoreBox::~SystemPermissionsStoreBox() = default;

void SystemPermissionsStoreBox::refresh() {
    // All five, every time: the store's announcement does not say which flag moved.
    m_baseAccessibilityGranted = m_base->accessibilityGranted();
    m_baseAutomationGranted = m_base->automationGranted();
    m_baseScreenRecordingGranted = m_base->screenRecordingGranted();
    m_baseNotificationsGranted = m_base->notificationsGranted();
    m_baseInputMonitoringGranted = m_base->inputMonitoringGranted();
    // Comes after the five reads, so an observer that looks at the flags finds the new values. It
    // goes out at each announcement, even when no flag differs from before.
    m_observers.notify();
    Q_EMIT changed();
}

// Returns no result; whatever the store finds arrives later or during this call through refresh().
void SystemPermissionsStoreBox::refreshAll() {
    m_base->refreshAll();
}

void SystemPermissionsStoreBox::requestInputMonitoringPermission() {
    m_base->requestInputMonitoringPermission();
}

void SystemPermissionsStoreBox::requestAccessibilityPermission() {
    m_base->requestAccessibilityPermission();
}

void SystemPermissionsStoreBox::requestAutomationPermission() {
    m_base->requestAutomationPermission();
}

void SystemPermissionsStoreBox::requestScreenRecordingPermission() {
    m_base->requestScreenRecordingPermission();
}

void SystemPermissionsStoreBox::requestNotificationPermission() {
    m_base->requestNotificationPermission();
}

foundation::ObservationToken SystemPermissionsStoreBox::observeChanges(std::function<void()> observer) {
    return m_observers.observe(std::move(observer));
}

} // namespace sorvel::features

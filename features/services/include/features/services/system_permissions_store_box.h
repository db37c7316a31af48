#pragma once

#include "grantel/system_permissions_store.h"

#include <QObject>

#include <memory>

namespace sorvel::features {

// The observable face of the system permissions store: the five flags answer mirrors that are all rewritten after
// every change the store announces; refreshing and the requests go to the store, whose answers arrive later as
// changes. GUI thread only.
class SystemPermissionsStoreBox final : public QObject, public grantel::SystemPermissionsStoreProtocol {
    Q_OBJECT

public:
    explicit SystemPermissionsStoreBox(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store,
                                       QObject *parent = nullptr);
    ~SystemPermissionsStoreBox() override;

    bool accessibilityGranted() const override { return m_baseAccessibilityGranted; }
    bool automationGranted() const override { return m_baseAutomationGranted; }
    bool screenRecordingGranted() const override { return m_baseScreenRecordingGranted; }
    bool notificationsGranted() const override { return m_baseNotificationsGranted; }
    bool inputMonitoringGranted() const override { return m_baseInputMonitoringGranted; }

    void refreshAll() override;
    void requestInputMonitoringPermission() override;
    void requestAccessibilityPermission() override;
    void requestAutomationPermission() override;
    void requestScreenRecordingPermission() override;
    void requestNotificationPermission() override;

    // Called after every refresh of the mirrors.
    [[nodiscard]] foundation::ObservationToken observeChanges(std::function<void()> observer) override;

    grantel::SystemPermissionsStoreProtocol &base() const { return *m_base; }
    const std::shared_ptr<grantel::SystemPermissionsStoreProtocol> &wrapped() const { return m_base; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::shared_ptr<grantel::SystemPermissionsStoreProtocol> m_base;
    bool m_baseAccessibilityGranted = false;
    bool m_baseAutomationGranted = false;
    bool m_baseScreenRecordingGranted = false;
    bool m_baseNotificationsGranted = false;
    bool m_baseInputMonitoringGranted = false;
    foundation::ObserverList<> m_observers;
    foundation::ObservationToken m_relay;
};

} // namespace sorvel::features

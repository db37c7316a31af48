/*
 * Keeps five permission flags as plain booleans that a screen can read at once, although the
 * answers behind them may arrive later. A refresh or a request starts a read, the answer is stored
 * in a flag, and observers are told if its value changed. Readers therefore take the current value
 * from a getter and learn of later ones through observeChanges(). The flags start as false, so
 * they say nothing about the desktop until a first read has answered.
 */
#pragma once

#include "grantel/permission_checking.h"

#include "foundation/observation.h"

#include <memory>

namespace grantel {

// The permissions the program needs, as flags the screens bind to. Every change of a flag is announced; requests
// answer only through later changes.
class SystemPermissionsStoreProtocol {
public:
    virtual ~SystemPermissionsStoreProtocol() = default;

    virtual bool accessibilityGranted() const = 0;
    virtual bool automationGranted() const = 0;
    virtual bool screenRecordingGranted() const = 0;
    virtual bool notificationsGranted() const = 0;
    virtual bool inputMonitoringGranted() const = 0;

    virtual void refreshAll() = 0;
    virtual void requestInputMonitoringPermission() = 0;
    virtual void requestAccessibilityPermission() = 0;
    virtual void requestAutomationPermission() = 0;
    virtual void requestScreenRecordingPermission() = 0;
    virtual void requestNotificationPermission() = 0;

    // Called after any flag changed.
    virtual foundation::ObservationToken observeChanges(std::function<void()> observer) = 0;
};

// Reads the flags from a checker. The two optional providers replace the checker for automation and notifications.
class SystemPermissionsStore final : public SystemPermissionsStoreProtocol {
public:
    using StatusProvider = std::function<void(std::function<void(bool)>)>;

    // An empty provider leaves its permission to the checker. The checker itself must not be null,
    // because the other three flags are read through it.
    SystemPermissionsStore(std::shared_ptr<PermissionChecking> permissions,
                           StatusProvider automationStatusProvider = {},
                           StatusProvider notificationStatusProvider = {});
    ~SystemPermissionsStore() override;

    bool accessibilityGranted() const override { return m_flags[0]; }
    bool automationGranted() const override { return m_flags[1]; }
    bool screenRecordingGranted() const override { return m_flags[2]; }
    bool notificationsGranted() const override { return m_flags[3]; }
    bool inputMonitoringGranted() const override { return m_flags[4]; }

    void refreshAll() override;
    void requestInputMonitoringPermission() override;
    void requestAccessibilityPermission() override;
    void requestAutomationPermission() override;
    void requestScreenRecordingPermission() override;
    void requestNotificationPermission() override;

    foundation::ObservationToken observeChanges(std::function<void()> observer) override;

private:
    // A provider is handed the same callback whether or not `asking` is set; the parameter matters
    // just for reads that go to the checker.
    void read(int flag, bool asking);
    void set(int flag, bool granted);

    std::shared_ptr<PermissionChecking> m_permissions;
    StatusProvider m_automationStatusProvider;
    StatusProvider m_notificationStatusProvider;
    // The index is the permission: 0 accessibility, 1 automation, 2 screen recording, 3
    // notifications, 4 input monitoring. The getters, typeOf() and the request methods rely on
    // this order.
    bool m_flags[5] = {false, false, false, false, false};
    foundation::ObserverList<> m_observers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace grantel

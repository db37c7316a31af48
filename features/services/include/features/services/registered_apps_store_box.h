#pragma once

#include "sorvel/core/registered_apps_store_protocol.h"

#include "foundation/observation.h"

#include <QObject>

#include <memory>

namespace sorvel::features {

// The observable face of the registered-applications store: `apps` answers a mirror refreshed after every change
// the store announces; every other request goes to the store as it is. GUI thread only.
class RegisteredAppsStoreBox final : public QObject, public RegisteredAppsStoreProtocol {
    Q_OBJECT

public:
    explicit RegisteredAppsStoreBox(std::shared_ptr<RegisteredAppsStoreProtocol> store, QObject *parent = nullptr);
    ~RegisteredAppsStoreBox() override;

    AppInfoSet apps() const override { return m_baseApps; }
    std::optional<AppInfo> app(const QString &bundleIdentifier) const override;
    bool add(const AppInfo &app) override;
    qsizetype addAll(const QList<AppInfo> &apps) override;
    void remove(const AppInfo &app) override;
    void ensureDefaultApps() override;
    bool setEnabled(bool enabled, const AppInfo &app) override;
    void setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) override;
    bool contains(const QString &bundleIdentifier) const override;
    std::optional<StorageBoundExceeded> exceededBound(const QList<AppInfo> &apps) const override;

    // Calls the observer with the current mirror at once, then with every value written into the mirror.
    [[nodiscard]] foundation::ObservationToken observeApps(std::function<void(const AppInfoSet &)> observer);

    RegisteredAppsStoreProtocol &base() const { return *m_base; }
    const std::shared_ptr<RegisteredAppsStoreProtocol> &wrapped() const { return m_base; }

    [[nodiscard]] foundation::ObservationToken observeWillChange(std::function<void()> observer) override;
    [[nodiscard]] foundation::ObservationToken observeDidChange(std::function<void()> observer) override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::shared_ptr<RegisteredAppsStoreProtocol> m_base;
    AppInfoSet m_baseApps;
    StoreChangeNotifier m_notifier;
    foundation::ObserverList<AppInfoSet> m_appsObservers;
    foundation::ObservationToken m_relay;
};

} // namespace sorvel::features

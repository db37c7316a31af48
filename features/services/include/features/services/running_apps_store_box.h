#pragma once

#include "sorvel/core/running_apps_store_protocol.h"

#include <QObject>

#include <memory>

namespace sorvel::features {

// The observable face of the running-applications store: `runningApps` answers a mirror refreshed after every
// change the store announces. The main window makes one for itself. GUI thread only.
class RunningAppsStoreBox final : public QObject, public RunningAppsStoreProtocol {
    Q_OBJECT

public:
    explicit RunningAppsStoreBox(std::shared_ptr<RunningAppsStoreProtocol> store, QObject *parent = nullptr);
    ~RunningAppsStoreBox() override;

    QList<AppInfo> runningApps() const override { return m_baseRunningApps; }

    RunningAppsStoreProtocol &base() const { return *m_base; }
    const std::shared_ptr<RunningAppsStoreProtocol> &wrapped() const { return m_base; }

    [[nodiscard]] foundation::ObservationToken observeWillChange(std::function<void()> observer) override;
    [[nodiscard]] foundation::ObservationToken observeDidChange(std::function<void()> observer) override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::shared_ptr<RunningAppsStoreProtocol> m_base;
    QList<AppInfo> m_baseRunningApps;
    StoreChangeNotifier m_notifier;
    foundation::ObservationToken m_relay;
};

} // namespace sorvel::features

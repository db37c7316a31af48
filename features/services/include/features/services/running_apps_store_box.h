#pragma once

#include "sorvel/core/running_apps_store_protocol.h"

#include <QObject>

#include <memory>

namespace sorvel::features {

// The observable face of the running-applications store. The main window makes one for itself. GUI thread only.
//
// It follows the store only while somebody observes it (a running list on screen): then `runningApps` answers a
// mirror refreshed after every change the store announces, and `changed` is emitted. While nobody observes it, it
// follows nothing, so that other programs' windows cost nothing while no list shows them, and `runningApps` asks
// the store each time.
class RunningAppsStoreBox final : public QObject, public RunningAppsStoreProtocol {
    Q_OBJECT

public:
    explicit RunningAppsStoreBox(std::shared_ptr<RunningAppsStoreProtocol> store, QObject *parent = nullptr);
    ~RunningAppsStoreBox() override;

    QList<AppInfo> runningApps() const override;
    bool isFollowing() const { return m_followers > 0; }

    RunningAppsStoreProtocol &base() const { return *m_base; }
    const std::shared_ptr<RunningAppsStoreProtocol> &wrapped() const { return m_base; }

    [[nodiscard]] foundation::ObservationToken observeWillChange(std::function<void()> observer) override;
    [[nodiscard]] foundation::ObservationToken observeDidChange(std::function<void()> observer) override;

Q_SIGNALS:
    void changed();

private:
    void refresh();
    // Counts the observation in for as long as `observation` lives.
    foundation::ObservationToken followed(foundation::ObservationToken observation);

    std::shared_ptr<RunningAppsStoreProtocol> m_base;
    // The store's list as last announced, while following.
    QList<AppInfo> m_baseRunningApps;
    StoreChangeNotifier m_notifier;
    foundation::ObservationToken m_relay;
    int m_followers = 0;
    // Lets a token that outlives the box end its observation without reaching it.
    std::shared_ptr<RunningAppsStoreBox *> m_self = std::make_shared<RunningAppsStoreBox *>(this);
};

} // namespace sorvel::features

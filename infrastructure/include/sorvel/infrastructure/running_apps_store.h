#pragma once

#include "foundation/coalescer.h"
#include "foundation/observation.h"
#include "runtime/application_info.h"
#include "runtime/application_querying.h"
#include "runtime/running_application_center.h"
#include "sorvel/core/running_apps_store_protocol.h"

#include <QCoreApplication>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace sorvel {

// The shared-model record of a running application: none without a bundle identifier or a name; enabled, with no
// required modifier keys.
std::optional<AppInfo> appInfoFromApplicationInfo(const runtime::ApplicationInfo &application);

// The running ordinary (regular-policy) applications that have a bundle identifier and a name, sorted by name in
// plain code-point order (stable, no de-duplication), rebuilt on the next turn after every launch or termination.
// The program itself (the process `ownProcessIdentifier`) is never among them: it is no application to add.
// Keeps its application centre alive. GUI thread only, destruction included.
class RunningAppsStore final : public RunningAppsStoreProtocol {
public:
    RunningAppsStore(std::shared_ptr<runtime::RunningApplicationCenter> applicationCenter,
                     foundation::Scheduler &scheduler,
                     qint64 ownProcessIdentifier = QCoreApplication::applicationPid());
    ~RunningAppsStore() override;
    RunningAppsStore(const RunningAppsStore &) = delete;
    RunningAppsStore &operator=(const RunningAppsStore &) = delete;

    QList<AppInfo> runningApps() const override { return m_runningApps; }

    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return m_changes.observeWillChange(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return m_changes.observeDidChange(std::move(observer));
    }
    // Delivers the list on every refresh, also when it did not change.
    [[nodiscard]] foundation::ObservationToken
    observeRunningApps(std::function<void(const QList<AppInfo> &)> observer) {
        return m_listObservers.observe(std::move(observer));
    }

    void refresh();

private:
    void startObserving();
    void stopObserving();

    QList<AppInfo> m_runningApps;
    std::shared_ptr<runtime::RunningApplicationCenter> m_applicationCenter;
    qint64 m_ownProcessIdentifier;
    StoreChangeNotifier m_changes;
    foundation::ObserverList<QList<AppInfo>> m_listObservers;
    // A refresh never runs inside the centre's notification; several in one turn make one.
    foundation::Coalescer m_refreshRequest;
    std::vector<foundation::ObservationToken> m_observers;
};

// The frontmost application as a shared-model record, whatever its activation policy.
class DefaultFrontmostApplicationProvider final : public FrontmostApplicationQuerying {
public:
    explicit DefaultFrontmostApplicationProvider(const runtime::FrontmostApplicationQuerying &query)
        : m_query(&query) {}
    std::optional<AppInfo> frontmostApp() const override;

private:
    const runtime::FrontmostApplicationQuerying *m_query;
};

} // namespace sorvel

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
// plain code-point order (stable, no de-duplication). The program itself (the process `ownProcessIdentifier`) is
// never among them: it is no application to add. Keeps its application centre alive. GUI thread only, destruction
// included.
//
// It follows launches and terminations only while somebody observes it (a running list on screen), and is then
// rebuilt on the next turn after each. Following them makes the desktop read every other program's window as it
// comes and goes, so while nobody observes, nothing is followed and the list is built afresh whenever it is asked
// for.
class RunningAppsStore final : public RunningAppsStoreProtocol {
public:
    RunningAppsStore(std::shared_ptr<runtime::RunningApplicationCenter> applicationCenter,
                     foundation::Scheduler &scheduler,
                     qint64 ownProcessIdentifier = QCoreApplication::applicationPid());
    ~RunningAppsStore() override;
    RunningAppsStore(const RunningAppsStore &) = delete;
    RunningAppsStore &operator=(const RunningAppsStore &) = delete;

    QList<AppInfo> runningApps() const override;

    // The first observer starts the following, with the list as it is then; the last one's token ends it.
    foundation::ObservationToken observeWillChange(std::function<void()> observer) override;
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override;
    // Delivers the list on every refresh, also when it did not change.
    [[nodiscard]] foundation::ObservationToken observeRunningApps(std::function<void(const QList<AppInfo> &)> observer);

    void refresh();
    bool isFollowing() const { return !m_observers.empty(); }

private:
    QList<AppInfo> build() const;
    // Counts the observation in for as long as `observation` lives.
    foundation::ObservationToken followed(foundation::ObservationToken observation);
    void startObserving();
    void stopObserving();

    // As last built, while following.
    QList<AppInfo> m_runningApps;
    std::shared_ptr<runtime::RunningApplicationCenter> m_applicationCenter;
    qint64 m_ownProcessIdentifier;
    StoreChangeNotifier m_changes;
    foundation::ObserverList<QList<AppInfo>> m_listObservers;
    // A refresh never runs inside the centre's notification; several in one turn make one.
    foundation::Coalescer m_refreshRequest;
    std::vector<foundation::ObservationToken> m_observers;
    int m_followers = 0;
    // Lets a token that outlives the store end its observation without reaching it.
    std::shared_ptr<RunningAppsStore *> m_self;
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

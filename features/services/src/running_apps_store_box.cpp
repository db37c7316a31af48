/*
 * Mirrors a store of running apps, but follows it only while the box itself is being observed. The
 * first observation attaches the relay and fills the copy; cancelling the last one detaches the
 * relay and empties the copy. runningApps() answers from the copy while following and from the
 * store otherwise.
 */
#include "features/services/running_apps_store_box.h"

#include "features/services/observable_store_change_relay.h"

namespace sorvel::features {

RunningAppsStoreBox::RunningAppsStoreBox(std::shared_ptr<RunningAppsStoreProtocol> store, QObject *parent)
    : QObject(parent), m_base(std::move(store)) {}

RunningAppsStoreBox::~RunningAppsStoreBox() = default;

QList<AppInfo> RunningAppsStoreBox::runningApps() const {
    return isFollowing() ? m_baseRunningApps : m_base->runningApps();
}

// Wraps an observation so that cancelling it also lowers the follower count. Of two observations,
// the first to be cancelled leaves the relay running and the second stops it.
foundation::ObservationToken RunningAppsStoreBox::followed(foundation::ObservationToken observation) {
    if (m_followers++ == 0) {
        m_relay = observableStoreChangeRelay(
            [this](std::function<void()> observer) { return m_base->observeDidChange(std::move(observer)); }, this,
            &RunningAppsStoreBox::refresh);
        // Read once the store follows: it is up to date from then on.
        m_baseRunningApps = m_base->runningApps();
    }
    auto inner = std::make_shared<foundation::ObservationToken>(std::move(observation));
    // A token may outlive the box. The weak pointer then fails to lock, and cancelling ends just
    // the inner observation.
    std::weak_ptr<RunningAppsStoreBox *> self = m_self;
    return foundation::ObservationToken([inner, self] {
        inner->cancel();
        if (const auto alive = self.lock(); alive && --(*alive)->m_followers == 0) {
            (*alive)->m_relay.cancel();
            (*alive)->m_baseRunningApps.clear();
        }
    });
}

void RunningAppsStoreBox::refresh() {
    m_notifier.notifyWillChange();
    // Replaced between the two notices, so will-change observers can still read the old list and
    // did-change observers see the new one.
    m_baseRunningApps = m_base->runningApps();
    m_notifier.notifyDidChange();
    Q_EMIT changed();
}

foundation::ObservationToken RunningAppsStoreBox::observeWillChange(std::function<void()> observer) {
    return followed(m_notifier.observeWillChange(std::move(observer)));
}

foundation::ObservationToken RunningAppsStoreBox::observeDidChange(std::function<void()> observer) {
    return followed(m_notifier.observeDidChange(std::move(observer)));
}

} // namespace sorvel::features

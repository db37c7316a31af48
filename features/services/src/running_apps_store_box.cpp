#include "features/services/running_apps_store_box.h"

#include "features/services/observable_store_change_relay.h"

namespace sorvel::features {

RunningAppsStoreBox::RunningAppsStoreBox(std::shared_ptr<RunningAppsStoreProtocol> store, QObject *parent)
    : QObject(parent), m_base(std::move(store)), m_baseRunningApps(m_base->runningApps()) {
    m_relay = observableStoreChangeRelay(
        [this](std::function<void()> observer) { return m_base->observeDidChange(std::move(observer)); }, this,
        &RunningAppsStoreBox::refresh);
}

RunningAppsStoreBox::~RunningAppsStoreBox() = default;

void RunningAppsStoreBox::refresh() {
    m_notifier.notifyWillChange();
    m_baseRunningApps = m_base->runningApps();
    m_notifier.notifyDidChange();
    Q_EMIT changed();
}

foundation::ObservationToken RunningAppsStoreBox::observeWillChange(std::function<void()> observer) {
    return m_notifier.observeWillChange(std::move(observer));
}

foundation::ObservationToken RunningAppsStoreBox::observeDidChange(std::function<void()> observer) {
    return m_notifier.observeDidChange(std::move(observer));
}

} // namespace sorvel::features

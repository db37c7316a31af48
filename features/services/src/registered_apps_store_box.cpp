/*
 * Wraps a shared store of registered apps in a QObject that keeps its own copy of the app set.
 * Writes go straight to the store and leave the copy alone; it is renewed in refresh(), which the
 * relay calls when the store announces a change. Queries for a single app and for bounds ask the
 * store directly, while observers of the set are served from the copy.
 */
#include "features/services/registered_apps_store_box.h"

#include "features/services/observable_store_change_relay.h"

namespace sorvel::features {

// The first read goes through m_base because the parameter has been moved from by then, so m_base
// must be declared before m_baseApps.
RegisteredAppsStoreBox::RegisteredAppsStoreBox(std::shared_ptr<RegisteredAppsStoreProtocol> store, QObject *parent)
    : QObject(parent), m_base(std::move(store)), m_baseApps(m_base->apps()) {
    m_relay = observableStoreChangeRelay(
        [this](std::function<void()> observer) { return m_base->observeDidChange(std::move(observer)); }, this,
        &RegisteredAppsStoreBox::refresh);
}

RegisteredAppsStoreBox::~RegisteredAppsStoreBox() = default;

// The will-change notice goes out while the copy still holds the old set. Observers of the set
// then get the new one before the did-change notice and the signal.
void RegisteredAppsStoreBox::refresh() {
    m_notifier.notifyWillChange();
    m_baseApps = m_base->apps();
    m_appsObservers.notify(m_baseApps);
    m_notifier.notifyDidChange();
    Q_EMIT changed();
}

std::optional<AppInfo> RegisteredAppsStoreBox::app(const QString &bundleIdentifier) const {
    return m_base->app(bundleIdentifier);
}

bool RegisteredAppsStoreBox::add(const AppInfo &app) {
    return m_base->add(app);
}

qsizetype RegisteredAppsStoreBox::addAll(const QList<AppInfo> &apps) {
    return m_base->addAll(apps);
}

void RegisteredAppsStoreBox::remove(const AppInfo &app) {
    m_base->remove(app);
}

void RegisteredAppsStoreBox::ensureDefaultApps() {
    m_base->ensureDefaultApps();
}

bool RegisteredAppsStoreBox::setEnabled(bool enabled, const AppInfo &app) {
    return m_base->setEnabled(enabled, app);
}

void RegisteredAppsStoreBox::setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) {
    m_base->setModifierKeys(keys, app);
}

bool RegisteredAppsStoreBox::contains(const QString &bundleIdentifier) const {
    return m_base->contains(bundleIdentifier);
}

foundation::ObservationToken RegisteredAppsStoreBox::observeApps(std::function<void(const AppInfoSet &)> observer) {
    // The observer gets the present set at once and needs no separate first read. This call has to
    // come before the move below, which gives the function away.
    observer(m_baseApps);
    return m_appsObservers.observe(std::move(observer));
}

foundation::ObservationToken RegisteredAppsStoreBox::observeWillChange(std::function<void()> observer) {
    return m_notifier.observeWillChange(std::move(observer));
}

foundation::ObservationToken RegisteredAppsStoreBox::observeDidChange(std::function<void()> observer) {
    return m_notifier.observeDidChange(std::move(observer));
}

std::optional<StorageBoundExceeded> RegisteredAppsStoreBox::exceededBound(const QList<AppInfo> &apps) const {
    return m_base->exceededBound(apps);
}

} // namespace sorvel::features

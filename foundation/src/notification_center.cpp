#include "foundation/notification_center.h"

namespace foundation {

ObservationToken NotificationCenter::observe(const QString &name, Observer observer) {
    return m_observers[name].observe(std::move(observer));
}

void NotificationCenter::post(const Notification &notification) {
    const auto it = m_observers.find(notification.name);
    if (it != m_observers.end()) {
        // Copy: an observer may subscribe to this name while it runs.
        const auto observers = it->second;
        observers.notify(notification);
    }
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo) {
    post(Notification{name, object, userInfo});
}

} // namespace foundation
